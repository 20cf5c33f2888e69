/*
 * Builds the description as elements held in memory and turns them into one text. CDesc::Add hands
 * out an element to be filled by chained calls, and CDesc::Text later joins global records,
 * colours and elements in that order. Every line passes through Record, so a field that would
 * break the line format throws while the text is produced, not while the element is filled.
 */
#include "tools/datagen/DescBuilder.h"

#include <cstdio>

namespace datagen {

// An empty field stays visible as two neighbouring TABs, and an empty list gives a bare CR LF.
std::string Record(const Fields& f) {
  std::string s;
  for (size_t i = 0; i < f.size(); ++i) {
    if (i) s += '\t';
    for (char c : f[i])
      if (c == '\t' || c == '\r' || c == '\n' || c == '#' || c == '\0')
        throw SDataGenError("a description field cannot hold TAB, CR, LF, NUL or '#': " + f[i]);
    s += f[i];
  }
  return s + "\r\n";
}

std::string CRes::Text() const {
  Fields name = {"NAME", mType, mName};
  name.insert(name.end(), mNameExtra.begin(), mNameExtra.end());
  std::string s = Record(name);
  size_t p = 0;
  for (const Fields& f : mRecs) {
    // A lone 0x01 field stands for the next entry of mPlaces, so p must advance once per marker
    // and in the same order.
    if (f.size() == 1 && f[0] == "\x01") {
      const SPlace& c = mPlaces[p++];
      s += Record({c.content ? "CONTENT" : "CHILD", c.name, std::to_string(c.x), std::to_string(c.y), c.align});
      if (!c.status.empty()) {
        Fields st = {"STATUS"};
        st.insert(st.end(), c.status.begin(), c.status.end());
        s += Record(st);
      }
      // The exact comparison works because untouched factors are exactly 1; "%g" then writes 0.5
      // as "0.5", without trailing zeros.
      if (c.sx != 1 || c.sy != 1) {
        char a[32], b[32];
        std::snprintf(a, sizeof a, "%g", c.sx);
        std::snprintf(b, sizeof b, "%g", c.sy);
        s += Record({"SCALE", a, b});
      }
      if (!c.stretch.empty()) s += Record({"STRETCH", c.stretch});
      continue;
    }
    s += Record(f);
  }
  return s;
}

CRes& CDesc::Add(const std::string& type, const std::string& name) {
  // Names are unique across all types, because the set holds the name alone.
  if (!mNames.insert(name).second) throw SDataGenError("element declared twice: " + name);
  mRes.push_back(std::make_unique<CRes>(type, name));
  return *mRes.back();
}

CRes& CDesc::Get(const std::string& name) {
  for (auto& r : mRes)
    if (r->Name() == name) return *r;
  throw SDataGenError("no element " + name);
}

void CDesc::Colour(const std::string& name, double r, double g, double b, double a) {
  char v[4][32];
  const double c[4] = {r, g, b, a};
  // Four decimals always, so 0.5 becomes "0.5000".
  for (int i = 0; i < 4; ++i) std::snprintf(v[i], sizeof v[i], "%.4f", c[i]);
  mColours.push_back({"COLOR", name, v[0], v[1], v[2], v[3]});
}

std::string CDesc::Text() const {
  std::string s;
  for (const Fields& f : mGlobal) s += Record(f);
  for (const Fields& f : mColours) s += Record(f);
  for (const auto& r : mRes) s += r->Text();
  return s;
}

}  // namespace datagen
