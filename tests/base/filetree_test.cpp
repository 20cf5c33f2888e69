/*
 * Tests CFileTree, which lists a folder recursively and can delete it, on real folders built under
 * a temporary one. MakeTree lays out a common sample with nested folders, an empty one and a dot
 * file. The listing tests check the visiting order, the depths and the refusal of bad paths; the
 * deletion tests check both what is gone and what must survive, above all the targets of symbolic
 * links.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "base/FileTree.h"
#include "tests/support/TempFiles.h"

namespace {

// root/a.txt, root/.hidden, root/sub/b.txt, root/sub/deep/c.txt, root/sub/deep/empty/
void MakeTree(const std::string& root) {
  // mkdir creates one level at a time, so parents come first. A failed ASSERT leaves only this
  // helper; the calling test carries on.
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/sub/deep").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/sub/deep/empty").c_str(), 0755), 0);
  for (const char* f : {"/a.txt", "/.hidden", "/sub/b.txt", "/sub/deep/c.txt"})
    ASSERT_TRUE(testsupport::WriteFile(root + f, "x"));
}

}  // namespace

TEST(FileTree, WalkVisitsFoldersBeforeTheirContents) {
  testsupport::TempDir dir;
  std::string root = dir.File("cache");
  MakeTree(root);
  CFileTree tree;
  ASSERT_TRUE(tree.Build(root.c_str()));
  std::vector<std::pair<std::string, int>> seen;
  tree.Walk([&](CDirEntry* e, int32_t depth) {
    // Cutting off the root's length makes the paths independent of the temporary folder's name,
    // and a trailing slash marks folders. The folder root/sub is recorded as "/sub/" with depth 1.
    seen.emplace_back(std::string(e->mPath).substr(root.size()) + (e->mIsDirectory ? "/" : ""), depth);
  });
  // The comparison includes the order, so siblings must come in this sequence and each folder
  // before its contents. The dot file is absent, while the empty folder is listed.
  const std::vector<std::pair<std::string, int>> expected = {
      {"/a.txt", 1}, {"/sub/", 1}, {"/sub/b.txt", 2}, {"/sub/deep/", 2}, {"/sub/deep/c.txt", 3}, {"/sub/deep/empty/", 3}};
  EXPECT_EQ(seen, expected);
}

TEST(FileTree, BuildRefusesFilesAndMissingPaths) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir.File("f"), "x"));
  CFileTree tree;
  // Build prints its German error messages to standard output, so they are captured here and then
  // searched.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(tree.Build(dir.File("f").c_str()));
  EXPECT_FALSE(tree.Build(dir.File("missing").c_str()));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" ist kein Verzeichnis"), std::string::npos);
  EXPECT_NE(out.find(" nicht gefunden!"), std::string::npos);
  EXPECT_EQ(tree.Count(), 0);
}

TEST(FileTree, DeleteTree) {
  // Both settings end alike, because the dot file keeps the root from being removed. DeleteTree
  // still returns true in that case.
  for (bool removeRoot : {false, true}) {
    SCOPED_TRACE(removeRoot);
    testsupport::TempDir dir;
    std::string root = dir.File("cache");
    MakeTree(root);
    CFileTree tree;
    EXPECT_TRUE(tree.DeleteTree(root.c_str(), removeRoot));
    EXPECT_FALSE(testsupport::PathExists(root + "/a.txt"));
    EXPECT_FALSE(testsupport::PathExists(root + "/sub"));
    // A name beginning with '.' is neither listed nor deleted, so the root stays.
    EXPECT_TRUE(testsupport::PathExists(root + "/.hidden"));
  }
  testsupport::TempDir dir;
  std::string root = dir.File("plain");
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/x").c_str(), 0755), 0);
  // Two trees act on the same folder in turn: the first empties it but keeps the root, and the
  // second then removes the root, which is by now empty.
  CFileTree keep, drop;
  EXPECT_TRUE(keep.DeleteTree(root.c_str(), false));
  EXPECT_TRUE(testsupport::PathExists(root));
  EXPECT_FALSE(testsupport::PathExists(root + "/x"));
  EXPECT_TRUE(drop.DeleteTree(root.c_str(), true));
  EXPECT_FALSE(testsupport::PathExists(root));
}

TEST(FileTree, DeleteNeverFollowsALinkOutOfTheTree) {
  testsupport::TempDir dir;
  std::string outside = dir.File("outside");
  ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((outside + "/inner").c_str(), 0755), 0);
  ASSERT_TRUE(testsupport::WriteFile(outside + "/keep.txt", "precious"));
  ASSERT_TRUE(testsupport::WriteFile(outside + "/inner/keep2.txt", "precious"));
  std::string root = dir.File("cache");
  MakeTree(root);
  // One link leads to a folder and one to a file. Deleting must remove the links themselves;
  // descending into the first would destroy inner/keep2.txt outside the tree.
  ASSERT_EQ(symlink(outside.c_str(), (root + "/sub/link").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (root + "/filelink").c_str()), 0);
  CFileTree tree;
  EXPECT_TRUE(tree.DeleteTree(root.c_str(), true));
  EXPECT_FALSE(testsupport::PathExists(root + "/sub/link"));
  EXPECT_FALSE(testsupport::PathExists(root + "/filelink"));
  EXPECT_EQ(testsupport::ReadFile(outside + "/keep.txt"), "precious");
  EXPECT_EQ(testsupport::ReadFile(outside + "/inner/keep2.txt"), "precious");
}

TEST(FileTree, LongPaths) {
  testsupport::TempDir dir;
  std::string path = dir.File("root");
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  std::string deepest = path;
  // Six names of 60 characters, each with a slash, add 6 * 61 = 366 characters. The whole path
  // thus passes 256 while each single name stays within the usual 255-byte limit.
  for (int i = 0; i < 6; ++i) {
    deepest += "/" + std::string(60, static_cast<char>('a' + i));
    ASSERT_EQ(mkdir(deepest.c_str(), 0755), 0);
  }
  ASSERT_TRUE(testsupport::WriteFile(deepest + "/f.txt", "x"));
  ASSERT_GT(deepest.size(), 256u);
  CFileTree tree;
  EXPECT_TRUE(tree.DeleteTree(path.c_str(), false));
  // The folder of a's is the top of the chain, so its absence shows that everything below it was
  // deleted too.
  EXPECT_FALSE(testsupport::PathExists(path + "/" + std::string(60, 'a')));
}
