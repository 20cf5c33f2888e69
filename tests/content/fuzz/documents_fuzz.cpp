// Feeds arbitrary bytes to the document list's readers: a file list (scanned, sorted, filtered and
// written as the link file; every document's record read again through its window) and a document
// descriptor (read by a document patch from the document file cache).
// Bytes 0-1: the file list's length (little-endian); byte 2: the user's atlas code and the
// regional code; then the file list, then the descriptor.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Database.h"
#include "content/DocumentList.h"
#include "content/FileCache.h"
#include "graphics/DocumentPatch.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = access("/dev/shm", W_OK) == 0 ? "/dev/shm/docfuzz-XXXXXX" : "/tmp/docfuzz-XXXXXX";
    return mkdtemp(&f[0]) ? f : std::string();
  }();
  return folder;
}

bool Store(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || Folder().empty()) return 0;
  size_t listSize = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
  if (listSize > size - 3) listSize = size - 3;
  const int32_t users[] = {100031, 100700, 100099, 100756};
  const int32_t user = users[data[2] & 3];
  const int32_t regional = 100750 + ((data[2] >> 2) & 15);
  const uint8_t* list = data + 3;
  const uint8_t* descriptor = list + listSize;
  const size_t descriptorSize = size - 3 - listSize;

  const std::string listPath = Folder() + "/filelist.txt";
  if (!Store(listPath, list, listSize)) return 0;
  CDocumentLists lists;
  lists.Scan(listPath.c_str(), user);
  for (const CDocumentInfo& d : lists.mDocuments) {
    if (d.mListWindow.mFilePos < 0 || d.mListWindow.mFileSize <= 0 ||
        static_cast<size_t>(d.mListWindow.mFilePos) + static_cast<size_t>(d.mListWindow.mFileSize) > listSize)
      __builtin_trap();  // every window lies inside the file
    CDatabase2 reader;
    SFileReadInfo window = d.mListWindow;
    reader.SetWindow(&window);
    reader.Read(listPath.c_str(), '\t');
    int files = 0;
    for (CRecord* r = reader.GetFirst(); r; r = reader.GetNext()) files += r->FieldEquals(0, "FILE") ? 1 : 0;
    (void)files;
  }
  lists.Sort(DOCSORT_BY_NAME);
  lists.mThemeIndex = data[2] >> 6;
  lists.Fill(regional, Folder() + "/dokulist.txt");
  for (int row : lists.mDokulistRows)
    if (row < 0 || static_cast<size_t>(row) >= lists.mDocuments.size()) __builtin_trap();

  // The descriptor as the cache holds it, between two other stored files.
  const std::string folder = "Karten\\100031_012_3a_karte";
  const std::string name = folder + "\\100031_012_3a_karte.txt";
  const std::string copy(reinterpret_cast<const char*>(descriptor), descriptorSize);
  // A fresh cache for every input keeps the data file small.
  std::remove((Folder() + "/kcache.idx").c_str());
  std::remove((Folder() + "/kcache.dat").c_str());
  CFileCache cache;
  cache.Init((Folder() + "/kcache.idx").c_str());
  cache.AddFile("before", "north\t1\n", 8);
  cache.AddFile(name.c_str(), copy.data(), copy.size());
  cache.AddFile("after", "south\t2\n", 8);
  CGL_DocumentPatch patch;
  patch.Init(folder.c_str(), "100031_012_3a_karte.txt", 1 + data[2], cache);
  const double shift[2] = {0.5, -0.5};
  patch.Offset(shift);
  return 0;
}
