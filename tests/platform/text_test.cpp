#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, Cp1252ToUtf8Table) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  const Case cases[] = {
      {"H\xF6heStr", "H\xC3\xB6heStr"},
      {" - Th\xFCringen", " - Th\xC3\xBCringen"},
      {"\x80 \x84\x93\x94 \x96 \x9F", "\xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x9D \xE2\x80\x93 \xC5\xB8"},
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"plain\r\n", "plain\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
  }
}

TEST(Text, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(plat::Utf8ToCp1252(plat::Cp1252ToUtf8(all)), all);
}

TEST(Text, Utf8ThatWindows1252CannotHold) {
  struct Case {
    std::string utf8;
    std::string cp1252;
  };
  const Case cases[] = {
      {"\xE2\x86\x92", "?"},                    // an arrow
      {"\xF0\x9F\x8C\x8D!", "?!"},              // outside the basic plane
      {"\xC2\x80", "?"},                        // a control character Windows-1252 has no byte for
      {"\xC3", "?"},                            // cut short
      {"\xC0\xAF", "??"},                       // over-long
      {"\xED\xA0\x80", "???"},                  // a surrogate
      {"\xF4\x90\x80\x80", "????"},             // above U+10FFFF
      {"a\xFF" "b", "a?b"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252);
}

}  // namespace
