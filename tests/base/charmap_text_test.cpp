/*
 * Tests a byte-to-byte character map, the splitting and reading of text lines, and a seeded random
 * generator. The map is first filled by hand and then loaded from small files in a temporary
 * folder, while the text helpers work on strings in memory. Each test builds its own objects, so
 * the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/CharMap.h"
#include "base/TextHelpers.h"
#include "tests/support/TempFiles.h"

TEST(CharMap, StartsWithAndMapping) {
  CCharMap map;
  map.SetIdentity();
  struct Case {
    const char* a;
    const char* b;
    bool result;
  };
  // The first string is the prefix looked for in the second. An empty prefix matches, and under
  // the identity map case counts.
  const Case identity[] = {{"Ber", "Berlin", true}, {"Berlin", "Ber", false}, {"", "Bonn", true},
                           {"Bonn", "Bonn", true},  {"bonn", "Bonn", false},  {"\xE4", "\xE4rger", true}};
  for (const Case& c : identity) EXPECT_EQ(map.StartsWith(c.a, c.b), c.result) << c.a << " / " << c.b;
  // Lower and upper case lie 32 apart in ASCII: 'a' is 97 and becomes 65, 'A'. Capitals keep their
  // identity mapping, so "bonn" and "BONN" meet in the same bytes.
  for (int ch = 'a'; ch <= 'z'; ++ch) map.Set(static_cast<unsigned char>(ch), static_cast<unsigned char>(ch - 32));
  map.Set(0xE4, 0xC4);  // a-umlaut as A-umlaut: the byte is above 127
  EXPECT_TRUE(map.StartsWith("bonn", "BONN"));
  EXPECT_TRUE(map.StartsWith("\xE4rg", "\xC4RGER"));
  EXPECT_EQ(map.Map(0xE4), 0xC4);

  char text[] = "ab\xE4x";
  map.Set('x', 0);
  map.MapString(text);
  EXPECT_STREQ(text, "AB\xC4");  // a byte mapped to 0 cuts the text
}

TEST(CharMap, Files) {
  testsupport::TempDir dir;
  CCharMap map;
  EXPECT_EQ(map.LoadFilter(dir.File("missing").c_str()), 0);
  EXPECT_EQ(map.mLoaded, 0);
  // A failed load must leave the map as identity, although this test never calls SetIdentity.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(map.Map(static_cast<unsigned char>(i)), i);

  std::string pairs = std::string("aA\xE4\xC4", 4) + "z";  // two pairs and a lone byte
  ASSERT_TRUE(testsupport::WriteFile(dir.File("Alphabet,txt"), pairs));
  // The result counts whole pairs. The five bytes give a to A and 0xE4 to 0xC4; the final z has no
  // partner and keeps mapping to itself.
  EXPECT_EQ(map.LoadFilter(dir.File("Alphabet,txt").c_str()), 2);
  EXPECT_EQ(map.mLoaded, 1);
  EXPECT_EQ(map.Map('a'), 'A');
  EXPECT_EQ(map.Map(0xE4), 0xC4);
  EXPECT_EQ(map.Map('z'), 'z');

  ASSERT_TRUE(testsupport::WriteFile(dir.File("empty.txt"), ""));
  CCharMap valid;
  EXPECT_TRUE(valid.LoadValidChars(dir.File("empty.txt").c_str()));
  EXPECT_EQ(valid.mLoaded, 1);
  // An empty list allows no byte, so all 256 become 'Q'. The load still succeeds, unlike that of a
  // missing file below.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(valid.Map(static_cast<unsigned char>(i)), 'Q');
  ASSERT_TRUE(testsupport::WriteFile(dir.File("Alphabet.txt"), "ab\xF6"));
  EXPECT_TRUE(valid.LoadValidChars(dir.File("Alphabet.txt").c_str()));
  char name[] = "abc\xF6";
  valid.MapString(name);
  EXPECT_STREQ(name, "abQ\xF6");
  CCharMap none;
  EXPECT_FALSE(none.LoadValidChars(dir.File("missing").c_str()));
  EXPECT_EQ(none.mLoaded, 0);
}

TEST(TextHelpers, SplitString) {
  struct Case {
    std::string text;
    char sep;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a", ' ', {"a"}},
      {"  ", ' ', {"", "", ""}},
      {"", '?', {""}},
      {"load?a??b", '?', {"load", "a", "", "b"}},
      {"k\tv\t", '\t', {"k", "v", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    // There is one field more than there are separators: two blanks give three empty fields, and
    // an empty text gives one.
    EXPECT_EQ(SplitString(c.text, c.sep, out), static_cast<int32_t>(c.fields.size()));
    EXPECT_EQ(out, c.fields) << c.text;
  }
  std::vector<std::string> out = {"kept"};
  // New fields are appended and the result is the vector's total size: one kept plus two new makes
  // 3.
  EXPECT_EQ(SplitString("x y", ' ', out), 3);
  EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(TextHelpers, ReadLine) {
  // A carriage return is dropped wherever it stands, so "la\rst" reads as "last". The empty line
  // is kept, and the final line counts without a newline. The read that fails at the end clears
  // the string.
  std::istringstream in(std::string("one\r\ntwo\n\nla\rst"));
  std::string line = "junk";
  std::vector<std::string> lines;
  while (ReadLine(in, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"}));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(ReadLine(in, line));
}

TEST(TextHelpers, RandomGenerator) {
  RandomGenerator a, b, c;
  a.Seed(12345, 1000);
  b.Seed(12345, 1000);
  // Only the second seed value differs, by one, and that must be enough to change the sequence.
  c.Seed(12345, 1001);
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    double x = a.Next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    ASSERT_EQ(x, b.Next());
    if (x != c.Next()) differs = true;
  }
  EXPECT_TRUE(differs);
  std::set<int> buckets;
  RandomGenerator d;
  d.Seed(0);
  // Scaling [0, 1) by 10 and cutting the fraction gives buckets 0 to 9; a thousand draws must
  // reach all ten.
  for (int i = 0; i < 1000; ++i) buckets.insert(static_cast<int>(d.Next() * 10));
  EXPECT_EQ(buckets.size(), 10u);  // values spread over the interval
}
