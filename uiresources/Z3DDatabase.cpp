/*
 * Splits tab-separated text into records that carry their fields, file name and line number.
 * ReadFile and ReadBuffer both lead to Scan, which calls Include for an $INCLUDE line; Include
 * reads that file and calls Scan again, so included records land at the place of the include line.
 * The shared list mOpen holds the paths being read, which reveals cycles and limits the depth.
 * Records add up over several reads, and the returned count is the total.
 */
#include "uiresources/Z3DDatabase.h"

#include "uiresources/Z3DCore.h"

#include <algorithm>
#include <cstdio>

namespace z3d {

namespace {
bool ReadWholeFile(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}
}  // namespace

size_t CDatabase3::ReadFile(const std::string& basePath, const std::string& fileName) {
  Include(basePath, fileName);
  return mRecords.size();
}

size_t CDatabase3::ReadBuffer(const std::string& basePath, const std::string& fileName,
                              const std::string& bytes) {
  // Entered although the bytes come from memory, so that an include leading back to this name
  // counts as a cycle.
  mOpen.push_back(basePath + fileName);
  Scan(basePath, fileName, bytes);
  mOpen.pop_back();
  return mRecords.size();
}

void CDatabase3::Include(const std::string& basePath, const std::string& fileName) {
  const std::string path = basePath + fileName;
  if (std::find(mOpen.begin(), mOpen.end(), path) != mOpen.end())
    throw CErrorMessage(EZ3DErrInclude, fileName + " (include cycle)");
  if (mOpen.size() >= static_cast<size_t>(kMaxIncludeDepth))
    throw CErrorMessage(EZ3DErrInclude, fileName + " (includes nested too deep)");
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw CErrorMessage(EZ3DErrInclude, fileName);
  mOpen.push_back(path);
  Scan(basePath, fileName, bytes);
  mOpen.pop_back();
}

void CDatabase3::Scan(const std::string& basePath, const std::string& fileName,
                      const std::string& bytes) {
  std::string field;
  std::vector<std::string> fields;
  // Local to one Scan, so an unclosed block comment ends with its file.
  bool inBlock = false;
  int32_t line = 1;
  const size_t n = bytes.size();
  size_t i = 0;

  auto endLine = [&]() {
    // An empty last field is dropped but inner ones count: "a", tab, tab, "b" gives three fields,
    // "a" and a tab just one.
    if (!field.empty()) {
      fields.push_back(std::move(field));
      field.clear();
    }
    if (!fields.empty()) {
      if (inBlock) {
        if (fields[0] == "*/") inBlock = false;
      } else if (fields[0] == "/*") {
        inBlock = true;
      } else if (fields[0] == "$INCLUDE") {
        if (fields.size() != 2)
          throw CErrorMessage(EZ3DErrParamCount, "wrong include parameter count", fileName, line);
        Include(basePath, fields[1]);
      } else {
        CResourceRecord rec;
        rec.mFields = std::move(fields);
        rec.mLine = line;
        rec.mFile = fileName;
        mRecords.push_back(std::move(rec));
      }
    }
    fields.clear();
    ++line;
  };

  while (i < n) {
    const char c = bytes[i++];
    switch (c) {
      case '#':
        // A comment runs up to and including the next CR; that CR also ends the line.
        while (i < n && bytes[i] != '\r') ++i;
        if (i < n) ++i;
        endLine();
        if (i >= n) return;
        break;
      case '\t':
        fields.push_back(std::move(field));
        field.clear();
        break;
      // Line feeds are skipped; the CR ends a line, so CR LF counts once.
      case '\n':
        break;
      case '\r':
      case '\0':
        endLine();
        break;
      default:
        field.push_back(c);
        break;
    }
  }
  endLine();
}

}  // namespace z3d
