// Writes the country table of the place search as a C++ source: for every row of countries.tsv the
// text "<code> <English name>" and the German name in Windows-1252 bytes. English and German names
// come from Debian's iso-codes package (the ISO 3166 lists and their German message catalogues)
// unless the row gives its own.
//
// generate_country_table countries.tsv iso_3166-1.json iso_3166-3.json de-3166-1.mo de-3166-3.mo out.cpp
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

// ---- The iso-codes JSON lists: one array of flat objects with text values ------------------------

void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads the JSON string that starts at text[*pos] == '"'; false on a malformed one.
bool JsonString(const std::string& text, size_t* pos, std::string* out) {
  out->clear();
  size_t i = *pos + 1;
  while (i < text.size() && text[i] != '"') {
    if (text[i] != '\\') {
      *out += text[i++];
      continue;
    }
    if (++i >= text.size()) return false;
    const char e = text[i++];
    switch (e) {
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      case 'r': *out += '\r'; break;
      case 'b': *out += '\b'; break;
      case 'f': *out += '\f'; break;
      case 'u': {
        auto hex = [&](size_t at, uint32_t* v) {
          if (at + 4 > text.size()) return false;
          *v = static_cast<uint32_t>(std::stoul(text.substr(at, 4), nullptr, 16));
          return true;
        };
        uint32_t c = 0;
        if (!hex(i, &c)) return false;
        i += 4;
        if (c >= 0xD800 && c < 0xDC00 && i + 6 <= text.size() && text[i] == '\\' && text[i + 1] == 'u') {
          uint32_t low = 0;
          if (!hex(i + 2, &low)) return false;
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
        AppendUtf8(c, out);
        break;
      }
      default: *out += e;
    }
  }
  if (i >= text.size()) return false;
  *pos = i + 1;
  return true;
}

using Entry = std::map<std::string, std::string>;

// Every object of the file, as its text members.
bool JsonObjects(const std::string& text, std::vector<Entry>* entries) {
  size_t i = text.find('[');
  if (i == std::string::npos) return false;
  Entry current;
  bool inObject = false;
  std::string key, value;
  while (++i < text.size()) {
    const char c = text[i];
    if (c == '{') {
      current.clear();
      inObject = true;
    } else if (c == '}') {
      if (inObject) entries->push_back(current);
      inObject = false;
    } else if (c == '"' && inObject) {
      if (!JsonString(text, &i, &key)) return false;
      while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '\n')) ++i;
      if (i >= text.size() || text[i] != '"' || !JsonString(text, &i, &value)) return false;
      current[key] = value;
      --i;
    }
  }
  return !entries->empty();
}

// ---- GNU message catalogues ---------------------------------------------------------------------

bool MoCatalogue(const std::string& bytes, std::map<std::string, std::string>* out) {
  if (bytes.size() < 28) return false;
  auto u32 = [&](size_t at, bool little) -> uint32_t {
    if (at + 4 > bytes.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return little ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                  : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  };
  bool little = u32(0, true) == 0x950412DEu;
  if (!little && u32(0, false) != 0x950412DEu) return false;
  const uint32_t count = u32(8, little);
  const uint32_t originals = u32(12, little);
  const uint32_t translations = u32(16, little);
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t ol = u32(originals + 8 * n, little), oo = u32(originals + 8 * n + 4, little);
    const uint32_t tl = u32(translations + 8 * n, little), to = u32(translations + 8 * n + 4, little);
    if (uint64_t{oo} + ol > bytes.size() || uint64_t{to} + tl > bytes.size()) return false;
    (*out)[bytes.substr(oo, ol)] = bytes.substr(to, tl);
  }
  return true;
}

std::string CLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::stringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: " << argv[0] << " countries.tsv iso_3166-1.json iso_3166-3.json de-3166-1.mo de-3166-3.mo out.cpp\n";
    return 2;
  }
  std::string table, json1, json3, mo1, mo3;
  if (!ReadFile(argv[1], &table) || !ReadFile(argv[2], &json1) || !ReadFile(argv[3], &json3) ||
      !ReadFile(argv[4], &mo1) || !ReadFile(argv[5], &mo3)) {
    std::cerr << "generate_country_table: an input file is missing (tools/setup.sh installs iso-codes)\n";
    return 1;
  }
  std::vector<Entry> current, withdrawn;
  std::map<std::string, std::string> german;
  if (!JsonObjects(json1, &current) || !JsonObjects(json3, &withdrawn) || !MoCatalogue(mo1, &german) ||
      !MoCatalogue(mo3, &german)) {
    std::cerr << "generate_country_table: cannot read the iso-codes files\n";
    return 1;
  }
  auto find = [&](const std::string& iso) -> const Entry* {
    const bool alpha4 = iso.size() == 4;
    for (const Entry& e : alpha4 ? withdrawn : current) {
      auto it = e.find(alpha4 ? "alpha_4" : "alpha_2");
      if (it != e.end() && it->second == iso) return &e;
    }
    return nullptr;
  };

  std::string out =
      "// Generated by tools/countrynames from countries.tsv and Debian's iso-codes. Do not edit.\n"
      "#include \"content/CountryNames.h\"\n\nconst SCountryRow gCountryTable[] = {\n";
  int rows = 0;
  std::stringstream lines(table);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = SplitTabs(line);
    if (f.size() < 2 || f[0].size() != 2) {
      std::cerr << argv[1] << ":" << number << ": a row needs a two-letter code and an ISO code\n";
      return 1;
    }
    std::string english = f.size() > 2 ? f[2] : std::string();
    std::string name = f.size() > 3 ? f[3] : std::string();
    if (f[1] != "-") {
      const Entry* e = find(f[1]);
      if (!e) {
        std::cerr << argv[1] << ":" << number << ": no ISO 3166 entry " << f[1] << "\n";
        return 1;
      }
      const std::string isoName = e->count("common_name") ? e->at("common_name") : e->at("name");
      if (english.empty()) english = isoName;
      if (name.empty()) name = german.count(isoName) ? german.at(isoName) : isoName;
    }
    if (english.empty() || name.empty()) {
      std::cerr << argv[1] << ":" << number << ": a row without an ISO code needs both names\n";
      return 1;
    }
    out += "    {" + CLiteral(plat::Utf8ToCp1252(f[0] + " " + english)) + ", " + CLiteral(plat::Utf8ToCp1252(name)) +
           "},\n";
    ++rows;
  }
  out += "};\n\nconst int32_t gCountryTableSize = " + std::to_string(rows) + ";\n";
  std::ofstream file(argv[6], std::ios::binary);
  file << out;
  return file ? 0 : 1;
}
