// A document file cache written by the tests: files stored back to back in "kcache.dat" and named
// in "kcache.idx".
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFiles.h"

class CCacheFixture {
 public:
  // Stores the files {name, bytes} and returns the index path.
  std::string Write(const std::vector<std::pair<std::string, std::string>>& files);
  const std::string& Folder() const { return mFolder.Path(); }

 private:
  testsupport::TempDir mFolder;
};
