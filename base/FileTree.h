// Reads a folder and everything below it into a tree of entries, walks the tree with a callback and
// deletes whole folder trees. Symbolic links below the folder are entries of their own: they are
// never followed, and deleting the tree removes the link, not what it points to.
#pragma once
#include <cstdint>
#include <functional>

#include "base/List.h"

class CDirEntry : public CTreeElem<CDirEntry> {
 public:
  CDirEntry() = default;
  ~CDirEntry();

  int32_t mIsDirectory = 0;  // 1 for a folder, 0 for a file (or a link)
  char* mPath = nullptr;     // parent path, '/', name; a new text owned by the entry
};

class CFileTree : public CList<CDirEntry> {
 public:
  using Callback = std::function<void(CDirEntry* entry, int32_t depth)>;

  // False, with a console line, when the path does not exist or is not a folder; else appends the
  // root entry, reads everything below it and returns true.
  bool Build(const char* path);
  // Visits every entry below the root, a folder before its contents; the root's children have
  // depth 1.
  void Walk(Callback callback);
  // Build, then deletes every file below the folder, then every folder below it (deepest first),
  // and the folder itself when removeRoot is set. Returns Build's result.
  bool DeleteTree(const char* path, bool removeRoot);

  Callback mCallback;
  int32_t mDepth = 0;

 private:
  void ReadFolder(CDirEntry* entry);
  void WalkChildren(CDirEntry* entry);
  void RemoveFolders(CDirEntry* entry);
};
