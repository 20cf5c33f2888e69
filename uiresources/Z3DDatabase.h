// The record reader of UI descriptions: TAB-separated fields, one record a line, comments and
// includes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace z3d {

struct CResourceRecord {
  std::vector<std::string> mFields;
  int32_t mLine = 0;
  std::string mFile;
};

class CDatabase3 {
 public:
  // Nesting limit of includes, the main file included.
  static constexpr int kMaxIncludeDepth = 32;

  // Reads basePath + fileName with its includes; the number of records in the list.
  size_t ReadFile(const std::string& basePath, const std::string& fileName);
  // The same for a file already in memory (its includes are still read from files).
  size_t ReadBuffer(const std::string& basePath, const std::string& fileName,
                    const std::string& bytes);

  std::vector<CResourceRecord> mRecords;

 private:
  void Scan(const std::string& basePath, const std::string& fileName, const std::string& bytes);
  void Include(const std::string& basePath, const std::string& fileName);
  std::vector<std::string> mOpen;  // paths of the files being read, outermost first
};

}  // namespace z3d
