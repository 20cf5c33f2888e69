// The command line: print mode from "-print FILE W H", and every bad form of it refused with a
// message instead of a picture of no size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "globe/GlobalContext.h"

namespace {

using Words = std::vector<std::string>;

// File, width and height are compared only in rows with print true, and inMessage only in rows
// with ok false. The other rows fill them with empty text and zeros that no check reads.
struct PrintCase {
  Words words;
  bool ok;
  bool print;
  std::string file;
  int width, height;
  const char* inMessage;  // a part of the message for a refused line
};

TEST(CommandLine, PrintMode) {
  // The sizes lie on both sides of the limits: 1 and 16384 pass, 0 and 16385 are refused.
  // 99999999999 is more than a 32-bit int holds and must be refused, not wrapped into the range.
  // \xF6 is the single Latin-1 byte of the umlaut, so the message is compared in that encoding,
  // not in UTF-8.
  const PrintCase cases[] = {
      {{}, true, false, "", 0, 0, ""},
      {{"-offline"}, true, false, "", 0, 0, ""},
      {{"Berlin"}, true, false, "", 0, 0, ""},  // other words have no effect
      {{"-print", "a.tga", "800", "600"}, true, true, "a.tga", 800, 600, ""},
      {{"-print", "mit Leerzeichen", "1", "16384"}, true, true, "mit Leerzeichen", 1, 16384, ""},
      {{"x", "-print", "b", "16384", "1"}, true, true, "b", 16384, 1, ""},
      {{"-print", "a", "800"}, false, false, "", 0, 0, "erwartet einen Dateinamen"},
      {{"-print"}, false, false, "", 0, 0, "erwartet einen Dateinamen"},
      {{"-print", "a", "800", "600", "extra"}, false, false, "", 0, 0, "erwartet einen Dateinamen"},
      {{"-print", "", "800", "600"}, false, false, "", 0, 0, "erwartet einen Dateinamen"},
      {{"-print", "a", "x", "600"}, false, false, "", 0, 0, "Breite \"x\""},
      {{"-print", "a", "800", "y"}, false, false, "", 0, 0, "H\xF6he \"y\""},
      {{"-print", "a", "0", "600"}, false, false, "", 0, 0, "Breite \"0\""},
      {{"-print", "a", "800", "-5"}, false, false, "", 0, 0, "H\xF6he \"-5\""},
      {{"-print", "a", "16385", "600"}, false, false, "", 0, 0, "Breite \"16385\""},
      {{"-print", "a", "99999999999", "600"}, false, false, "", 0, 0, "Breite"},
      {{"-print", "a", "80 0", "600"}, false, false, "", 0, 0, "Breite"},
      {{"-print", "a", "+800", "600"}, false, false, "", 0, 0, "Breite"},
  };
  for (const PrintCase& c : cases) {
    // The brackets show in a failure where each word ends: the row with a blank inside the width
    // reads "[-print][a][80 0][600]".
    std::string line;
    for (const std::string& w : c.words) line += "[" + w + "]";
    SCOPED_TRACE(line);
    CGlobalContext context;
    context.mPrintGL = true;  // a refusal leaves print mode off
    std::string error;
    EXPECT_EQ(SGlobalArgs::ParseArgs(context, c.words, &error), c.ok);
    EXPECT_EQ(context.mPrintGL, c.print);
    if (c.print) {
      EXPECT_EQ(context.mPrintFile, c.file);
      EXPECT_EQ(context.mPrintWidth, c.width);
      EXPECT_EQ(context.mPrintHeight, c.height);
    }
    if (c.ok) {
      EXPECT_TRUE(error.empty());
    } else {
      // An empty inMessage would be found in any text, so a refused row needs a real part of its
      // message.
      EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    }
  }
}

// The word must be the whole command line: a second word before or after it, another letter case
// or an empty list gives false.
TEST(CommandLine, OneWordExactly) {
  EXPECT_TRUE(CommandLineIs({"-version"}, "-version"));
  EXPECT_FALSE(CommandLineIs({"-version", "x"}, "-version"));
  EXPECT_FALSE(CommandLineIs({"x", "-offline"}, "-offline"));
  EXPECT_FALSE(CommandLineIs({"-Offline"}, "-offline"));
  EXPECT_FALSE(CommandLineIs({}, "-offline"));
}

}  // namespace
