// A small builder for the UI description: resources with their records and placements, written
// in creation order as TAB-separated records with CR LF line ends (colours first, since COLORREF
// finds only colours declared above it).
#pragma once

#include "tools/datagen/DataGen.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace datagen {

using Fields = std::vector<std::string>;

// One placement of a named element inside another. STATUS, SCALE and STRETCH lines are written
// only for values that differ from these defaults, so a plain placement takes a single CHILD or
// CONTENT line.
struct SPlace {
  std::string name;
  int x = 0, y = 0;
  std::string align = "LEFT_TOP";
  std::vector<std::string> status;
  bool content = false;
  std::string stretch;
  float sx = 1, sy = 1;
};

// One element: its NAME record, then plain records and placements in the order of the calls. The
// setters return the element itself so that calls can be chained.
class CRes {
 public:
  CRes(std::string type, std::string name) : mType(std::move(type)), mName(std::move(name)) {}
  CRes& Rec(Fields f) {
    mRecs.push_back(std::move(f));
    return *this;
  }
  CRes& Ref(const std::string& name) { return Rec({"REF", name}); }
  CRes& Place(SPlace p) {
    // The marker keeps the placement's turn among the plain records. Both pushes belong together,
    // as Text pairs the markers with mPlaces by position.
    mRecs.push_back({"\x01"});
    mPlaces.push_back(std::move(p));
    return *this;
  }
  CRes& Child(const std::string& name, int x, int y, const std::string& align = "LEFT_TOP",
              std::vector<std::string> status = {}) {
    SPlace p;
    p.name = name;
    p.x = x;
    p.y = y;
    p.align = align;
    p.status = std::move(status);
    return Place(std::move(p));
  }
  CRes& Content(const std::string& name, int x, int y, const std::string& align = "LEFT_TOP") {
    SPlace p;
    p.name = name;
    p.x = x;
    p.y = y;
    p.align = align;
    p.content = true;
    return Place(std::move(p));
  }
  // Replaces earlier extra fields instead of adding to them; they follow the name in the NAME
  // record.
  CRes& NameExtra(std::vector<std::string> f) {
    mNameExtra = std::move(f);
    return *this;
  }
  const std::string& Name() const { return mName; }
  const std::string& Type() const { return mType; }
  std::string Text() const;

 private:
  std::string mType, mName;
  std::vector<std::string> mNameExtra;
  std::vector<Fields> mRecs;
  std::vector<SPlace> mPlaces;
};

class CDesc {
 public:
  CRes& Add(const std::string& type, const std::string& name);
  // Lets a caller test first, since Add throws for a name already taken.
  bool Has(const std::string& name) const { return mNames.count(name) > 0; }
  CRes& Get(const std::string& name);
  void Colour(const std::string& name, double r, double g, double b, double a);
  void Global(Fields f) { mGlobal.push_back(std::move(f)); }
  std::string Text() const;

 private:
  std::vector<Fields> mColours;
  std::vector<Fields> mGlobal;
  // Held by pointer so that the references given out by Add and Get stay valid while the vector
  // grows.
  std::vector<std::unique_ptr<CRes>> mRes;
  // Filled together with mRes in Add, to find a repeated name without walking the elements.
  std::set<std::string> mNames;
};

std::string Record(const Fields& f);

}  // namespace datagen
