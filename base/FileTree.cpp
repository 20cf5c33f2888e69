/*
 * Reads a folder and what lies below it into a tree of entries, then visits that tree or deletes
 * what it names. Build adds the root and ReadFolder fills it by recursion; Walk and DeleteTree
 * then run over the finished tree through WalkChildren, which shares mCallback and mDepth between
 * its levels.
 */
#include "base/FileTree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

CDirEntry::~CDirEntry() { delete[] mPath; }

bool CFileTree::Build(const char* path) {
  if (!path) return false;
  std::string resolved = plat::ResolvePath(path, plat::PathKind::Folder);
  const plat::FileType type = plat::GetFileType(resolved);
  if (type == plat::FileType::None) {
    std::printf("Datei %s nicht gefunden!\n", path);
    return false;
  }
  if (type != plat::FileType::Folder) {
    std::printf("Datei %s ist kein Verzeichnis\n", path);
    return false;
  }
  // Earlier roots are not cleared, so Walk visits the trees of all Build calls made on this
  // object.
  CDirEntry* root = AddTail();
  root->mIsDirectory = 1;
  root->mPath = CFileIO::StrDup(resolved.c_str());
  ReadFolder(root);
  return true;
}

void CFileTree::ReadFolder(CDirEntry* entry) {
  std::vector<std::string> listed;
  if (!plat::ListFolder(entry->mPath, &listed)) {
    std::printf("Verzeichnis %s ist leer!\n", entry->mPath);
    return;
  }
  std::vector<std::string> names;
  // Names with a leading dot never enter the tree, so neither a walk nor a deletion reaches them.
  // This also bars "." and "..", whose descent would not end.
  for (const std::string& name : listed)
    if (name[0] != '.') names.push_back(name);
  std::sort(names.begin(), names.end());
  std::string base(entry->mPath);
  // Keeps a single slash between folder and name, also when the folder is "/" itself.
  if (base.empty() || base.back() != '/') base += '/';
  for (const std::string& name : names) {
    CDirEntry* child = entry->AddTail();
    child->mPath = CFileIO::StrDup((base + name).c_str());
  }
  for (CDirEntry* child = entry->GetFirst(); child; child = entry->GetNext()) {
    const plat::FileType type = plat::GetFileType(child->mPath, false);
    if (type == plat::FileType::None) {
      std::printf("Datei nicht gefunden: %s\n", child->mPath);
    } else if (type == plat::FileType::Folder) {  // a link to a folder is not a folder here
      child->mIsDirectory = 1;
      ReadFolder(child);
    } else {
      child->mIsDirectory = 0;
    }
  }
}

void CFileTree::Walk(Callback callback) {
  mDepth = 0;
  mCallback = std::move(callback);
  for (CDirEntry* root = GetFirst(); root; root = GetNext()) WalkChildren(root);
}

void CFileTree::WalkChildren(CDirEntry* entry) {
  // Entries directly below a root are reported with depth 1; the root itself is not passed to the
  // callback.
  ++mDepth;
  for (CDirEntry* e = entry->GetFirst(); e; e = entry->GetNext()) {
    if (mCallback) mCallback(e, mDepth);
    if (e->mIsDirectory) WalkChildren(e);
  }
  --mDepth;
}

void CFileTree::RemoveFolders(CDirEntry* entry) {
  for (CDirEntry* e = entry->GetFirst(); e; e = entry->GetNext()) {
    if (!e->mIsDirectory) continue;
    // Inner folders go first, since a folder must be empty before it can be removed.
    RemoveFolders(e);
    plat::RemoveFolder(e->mPath);
  }
}

bool CFileTree::DeleteTree(const char* path, bool removeRoot) {
  if (!Build(path)) return false;
  // Build has just appended this root, so only the new tree is deleted and not older ones.
  CDirEntry* root = mLast;
  mDepth = 0;
  mCallback = [](CDirEntry* e, int32_t) {
    if (!e->mIsDirectory) plat::RemoveFile(e->mPath);
  };
  // Files go in this pass and folders in the next, so the folders are emptied before their
  // removal.
  WalkChildren(root);
  RemoveFolders(root);
  if (removeRoot) plat::RemoveFolder(root->mPath);
  return true;
}
