/*
 * Tests the file classes CFileIO and CFileIOSource on small files in a temporary folder, along
 * with CFileIO's static helpers for paths and text. The stream tests follow one object through
 * opening, reading or writing, and failing, since its open state and position carry over from call
 * to call. Results are checked by reading the files back with separate support functions, so a
 * fault in reading cannot hide one in writing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/FileIO.h"
#include "tests/support/TempFiles.h"

namespace {

// Takes over a char array returned by the library and frees it with delete[]. Str turns null into
// "<null>", so a comparison fails with a readable message instead of reading through a null
// pointer.
struct Text {
  explicit Text(char* p) : mP(p) {}
  ~Text() { delete[] mP; }
  std::string Str() const { return mP ? std::string(mP) : std::string("<null>"); }
  char* mP;
};

}  // namespace

TEST(FileIO, ReadOpenRewindsAnOpenStream) {
  testsupport::TempDir dir;
  std::string a = dir.File("a.bin"), b = dir.File("b.bin");
  ASSERT_TRUE(testsupport::WriteFile(a, "abc"));
  ASSERT_TRUE(testsupport::WriteFile(b, "xyz"));
  CFileIO f;
  ASSERT_TRUE(f.OpenFileRead(a.c_str()));
  EXPECT_EQ(f.ReadChar(), 'a');
  EXPECT_EQ(f.ReadChar(), 'b');
  EXPECT_TRUE(f.OpenFileRead(b.c_str()));  // rewinds a.bin, ignores the name
  EXPECT_EQ(f.ReadChar(), 'a');
}

TEST(FileIO, ReadReportsShortReadsAndLeavesClosedBuffers) {
  testsupport::TempDir dir;
  std::string a = dir.File("a.bin");
  ASSERT_TRUE(testsupport::WriteFile(a, "abc"));
  CFileIO f;
  char buf[6];
  std::memset(buf, '#', sizeof buf);
  // Nothing is open yet, so the read fails and must leave the '#' filling alone.
  EXPECT_FALSE(f.Read(buf, 4));
  EXPECT_EQ(std::string(buf, 6), "######");
  ASSERT_TRUE(f.OpenFileRead(a.c_str()));
  EXPECT_TRUE(f.Read(buf, 2));
  EXPECT_FALSE(f.Read(buf, 4));  // only one byte left
  // Four bytes were asked for and one was left: 'c' arrives, the other three are zeroed, and the
  // two beyond the request keep their '#'. The explicit length 6 is needed because the expected
  // text contains zeros.
  EXPECT_EQ(std::string(buf, 6), std::string("c\0\0\0##", 6));
  EXPECT_TRUE(f.IsEof());
  f.SetPos(1);
  // From position 1 two bytes remain. Asking for 3 or -1 gives null and must not move the
  // position, or the ReadAlloc(2) after it would not return "bc".
  EXPECT_EQ(f.ReadAlloc(3), nullptr);  // more than is left
  EXPECT_EQ(f.ReadAlloc(-1), nullptr);
  std::unique_ptr<unsigned char[]> two(f.ReadAlloc(2));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(two.get()), 2), "bc");
}

TEST(FileIO, WholeFilesAndFolders) {
  testsupport::TempDir dir;
  std::string empty = dir.File("empty.txt"), sub = dir.File("sub");
  ASSERT_TRUE(testsupport::WriteFile(empty, ""));
  ASSERT_TRUE(CFileIO::CreateDir(sub.c_str()));
  EXPECT_FALSE(CFileIO::CreateDir(sub.c_str()));
  EXPECT_TRUE(CFileIO::IsDirectory(sub.c_str()));
  EXPECT_FALSE(CFileIO::IsDirectory(empty.c_str()));

  int32_t size = 99;
  EXPECT_EQ(CFileIO::ReadWholeFile(dir.File("missing").c_str(), &size), nullptr);
  // An empty file gives a real buffer holding just the terminator, which tells it apart from a
  // missing file's null.
  Text e(CFileIO::ReadWholeFile(empty.c_str(), &size));
  ASSERT_NE(e.mP, nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(e.mP[0], 0);

  // A folder is not a file.
  EXPECT_FALSE(CFileIO::Exists(sub.c_str()));
  EXPECT_EQ(CFileIO::GetFileSize(sub.c_str()), 0);
  EXPECT_EQ(CFileIO::ReadWholeFile(sub.c_str(), &size), nullptr);
  CFileIO f;
  EXPECT_FALSE(f.OpenFileRead(sub.c_str()));

  std::string log = dir.File("append.txt");
  EXPECT_FALSE(CFileIO::AppendToFile(log.c_str(), nullptr, 3));
  EXPECT_TRUE(CFileIO::AppendToFile(log.c_str(), "ab", 2));  // creates it
  EXPECT_TRUE(CFileIO::AppendToFile(log.c_str(), "cd", 2));
  EXPECT_EQ(testsupport::ReadFile(log), "abcd");
  EXPECT_EQ(CFileIO::GetFileSize(log.c_str()), 4);
  Text whole(CFileIO::ReadWholeFile(log.c_str(), &size));
  EXPECT_EQ(size, 4);
  EXPECT_EQ(whole.Str(), "abcd");

  std::string copy = dir.File("copy.txt");
  EXPECT_TRUE(CFileIO::CopyFile(log.c_str(), copy.c_str()));
  EXPECT_EQ(testsupport::ReadFile(copy), "abcd");
  EXPECT_FALSE(CFileIO::CopyFile(dir.File("missing").c_str(), dir.File("never").c_str()));
  // A copy whose source is missing must not leave an empty target behind.
  EXPECT_FALSE(testsupport::PathExists(dir.File("never")));
  EXPECT_FALSE(CFileIO::CopyFile(log.c_str(), dir.File("no/such/copy").c_str()));
  EXPECT_FALSE(CFileIO::WriteFile(dir.File("no/such/file").c_str(), "x", 1));

  // Backslashed program paths reach the same files.
  std::string back = dir.Path() + "\\sub\\w.txt";
  EXPECT_TRUE(CFileIO::WriteFile(back.c_str(), "1\r\n", 3));
  EXPECT_EQ(testsupport::ReadFile(sub + "/w.txt"), "1\r\n");
}

TEST(FileIO, UpdateInPlace) {
  testsupport::TempDir dir;
  std::string a = dir.File("a.bin");
  ASSERT_TRUE(testsupport::WriteFile(a, "0123456789"));
  CFileIO f;
  ASSERT_TRUE(f.OpenUpdateAt(a.c_str(), 4));
  EXPECT_EQ(f.Tell(), 4);
  // Writing at offset 4 replaces "45" and nothing else: the file keeps its ten bytes instead of
  // being cut at the open or after the write.
  EXPECT_TRUE(f.Write("AB", 2));
  f.Close();
  EXPECT_EQ(testsupport::ReadFile(a), "0123AB6789");
  EXPECT_FALSE(f.OpenUpdateAt(dir.File("missing").c_str(), 0));
  // The failed open leaves no stream, so the write has to report failure.
  EXPECT_FALSE(f.Write("x", 1));
  // Unlike the update mode, OpenWrite discards the old contents, so the shorter new text is all
  // that remains.
  ASSERT_TRUE(f.OpenWrite(a.c_str()));
  EXPECT_TRUE(f.WriteString("k v"));
  EXPECT_TRUE(f.WriteCRLF());
  EXPECT_TRUE(f.PutChar('z'));
  f.Close();
  EXPECT_EQ(testsupport::ReadFile(a), "k v\r\nz");
}

TEST(FileIO, TextHelpers) {
  char buf[64];
  EXPECT_STREQ(CFileIO::ZeroPad(7, 3), "007");
  EXPECT_STREQ(CFileIO::ZeroPad(1234, 3), "1234");
  // The padding treats the minus sign as an ordinary character and puts the zero before it.
  // Numbers wider than the field, such as 1234 in 3, are not cut.
  EXPECT_STREQ(CFileIO::ZeroPad(-5, 3), "0-5");
  EXPECT_STREQ(CFileIO::ZeroPadTo(buf, 42, 5), "00042");

  struct NameCase {
    const char* path;
    const char* name;
    const char* dir;
  };
  // Both slash kinds separate folders, and the directory part keeps its last separator. A path
  // without any separator comes back whole as its own directory.
  const NameCase names[] = {
      {"file.txt", "file.txt", "file.txt"},
      {"a\\b\\c.jpg", "c.jpg", "a\\b\\"},
      {"a/b/c.jpg", "c.jpg", "a/b/"},
      {"dir\\", "", "dir\\"},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(CFileIO::GetFileName(c.path), c.name);
    Text d(CFileIO::GetDirectory(c.path));
    EXPECT_EQ(d.Str(), c.dir);
  }

  struct ExtCase {
    const char* path;
    const char* changed;  // with ".xml"
    int index;
  };
  // Only a dot after the last separator starts an extension, so "dir.v2\\scene" gets ".xml" added
  // and its folder stays intact. The index ignores case and is 0 for an extension that is not
  // recognised, which here includes "jpeg", and for a bare "jpg" without a dot.
  const ExtCase exts[] = {
      {"pic.png", "pic.xml", 3},     {"PIC.PNG", "PIC.xml", 3},   {"a.b.jpg", "a.b.xml", 1},
      {"x.jpeg", "x.xml", 0},        {"noext", "noext.xml", 0},   {"dir.v2\\scene", "dir.v2\\scene.xml", 0},
      {"m.kmz", "m.xml", 6},         {"t.TGA", "t.xml", 4},       {"jpg", "jpg.xml", 0},
  };
  for (const ExtCase& c : exts) {
    SCOPED_TRACE(c.path);
    Text changed(CFileIO::ChangeExtension(c.path, ".xml"));
    EXPECT_EQ(changed.Str(), c.changed);
    EXPECT_EQ(CFileIO::GetExtensionIndex(c.path), c.index);
  }

  const char* text = "Hello Welt";
  // The result points into the searched text itself: "Hello " is six characters, so the match is
  // at text + 6.
  EXPECT_EQ(CFileIO::FindNoCase(text, "wELT"), text + 6);
  EXPECT_EQ(CFileIO::FindNoCase(text, "Welten"), nullptr);
  EXPECT_EQ(CFileIO::FindNoCase("", "a"), nullptr);
  std::string longText(5000, 'a');
  longText += "Ziel";
  EXPECT_EQ(CFileIO::FindNoCase(longText.c_str(), "ZIEL"), longText.c_str() + 5000);

  // Only ASCII letters change; the byte 0xE4 passes through.
  EXPECT_STREQ(CFileIO::ToUpper("abc\xE4z", buf), "ABC\xE4Z");
  char lower[] = "MiXeD";
  CFileIO::ToLower(lower);
  EXPECT_STREQ(lower, "mixed");
  Text dup(CFileIO::StrDup("copy"));
  EXPECT_EQ(dup.Str(), "copy");
  EXPECT_EQ(CFileIO::StrDup(nullptr), nullptr);

  struct IntCase {
    const char* text;
    int32_t value;
  };
  // Leading blanks are skipped, reading stops at the first non-digit, text without a number gives
  // 0, and too large a value is held at the int32_t maximum.
  const IntCase ints[] = {{"", 0}, {"42", 42}, {" -7x", -7}, {"abc", 0}, {"+3", 3}, {"99999999999", 2147483647}};
  for (const IntCase& c : ints) EXPECT_EQ(CFileIO::StrToInt(c.text), c.value) << c.text;
}

TEST(FileIO, OpenStreamOnlyForFiles) {
  testsupport::TempDir dir;
  std::string a = dir.File("a.bin");
  ASSERT_TRUE(testsupport::WriteFile(a, "z"));
  FILE* f = CFileIOSource::OpenStream(a.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'z');
  std::fclose(f);
  // On Linux fopen can open a folder for reading, so a null here requires a check beyond fopen's
  // own result.
  EXPECT_EQ(CFileIOSource::OpenStream(dir.Path().c_str()), nullptr);
  EXPECT_EQ(CFileIOSource::OpenStream(dir.File("missing").c_str()), nullptr);
  CFileIOSource src;
  EXPECT_TRUE(src.OpenFileRead(a.c_str(), std::ios_base::binary));
  EXPECT_EQ(src.ReadChar(), 'z');
  EXPECT_EQ(src.ReadChar(), EOF);
  EXPECT_TRUE(src.IsEof());
}
