/*
 * Tests the two table readers, the tokenizer and the file listing on small files in temporary
 * folders. DynamicCases and ReadCases pair the bytes of a file with the rows it must give; the
 * Check functions write each one, read it back through CDatabase or CDatabase2 and compare the
 * records as plain strings. The same checks run again under a German locale, since the results may
 * not depend on it. Further tests cover file windows, tag tables and who frees the returned
 * arrays.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "LocaleGuard.h"
#include "base/Database.h"
#include "base/Parser.h"
#include "platform/folders.h"
#include "tests/support/TempFiles.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The length is passed because the bytes contain zeros, at which a plain literal would end.
std::string B(const char* s, size_t n) { return std::string(s, n); }

// Records of a CDatabase as rows of fields; quoted fields carry a leading '^'.
Rows ReadDynamicRows(const std::string& path, bool escape, int32_t* count = nullptr) {
  CDatabase db;
  int32_t n = db.ReadDynamic(path.c_str(), escape);
  if (count) *count = n;
  Rows rows;
  for (CDatabaseRecord* r = db.GetFirst(); r; r = db.GetNext()) {
    std::vector<std::string> row;
    // Flag 2 is a quoted field, and flag 4, shown as '+', one that starts directly behind the
    // field before it. In K "a""""b" the last field has both and comes out as "^+b".
    for (int32_t i = 0; i < r->mCount; ++i)
      row.push_back(std::string((r->mFlags[i] & 2) ? "^" : "") + ((r->mFlags[i] & 4) ? "+" : "") + r->mFields[i]);
    rows.push_back(row);
  }
  return rows;
}

Rows RecordRows(CDatabase2& db) {
  Rows rows;
  for (CRecord* r = db.GetFirst(); r; r = db.GetNext()) {
    std::vector<std::string> row;
    for (int32_t i = 0; i < r->mCount; ++i) row.push_back(r->mFields[i]);
    // The array has one entry more than mCount, a null, so it can also be walked without the
    // count.
    EXPECT_EQ(r->mFields[r->mCount], nullptr);
    rows.push_back(row);
  }
  return rows;
}

struct DynamicCase {
  const char* what;
  std::string bytes;
  bool escape;
  Rows rows;
};

// Runs of blanks, tabs and semicolons count as one separator, so they make no empty field; a
// quoted "" does. A semicolon inside an unquoted token stays part of it. An unquoted token
// starting with # turns the rest of the line into a comment, and a #$ line ends the whole table,
// so "B 2" behind it is not read.
std::vector<DynamicCase> DynamicCases() {
  // Longer than one piece of 1023 characters: the rest, 1500 - 1023 = 477, becomes a record of its
  // own.
  const std::string longLine(1500, 'x');
  return {
      {"key TAB number, CR LF", "VERSION\t12\r\n", false, {{"VERSION", "12"}}},
      {"LF only", "VERSION\t12\nA b\n", false, {{"VERSION", "12"}, {"A", "b"}}},
      {"CR only", "A 1\rB 2\r", false, {{"A", "1"}, {"B", "2"}}},
      {"separators only", " ;; ; \t\r\n", false, {}},
      {"semicolon inside a token", "a;b c\r\n", false, {{"a;b", "c"}}},
      {"escaped quote", "\"a\\\"b\"\n", true, {{"^a\"b"}}},
      {"quote without escape mode", "\"a\\\"b\"\n", false, {{"^a\\", "+b\""}}},
      {"quoted tokens without a separator between", "K \"a\"\"\"\"b\" \"c\";\"d\"\n", false,
       {{"K", "^a", "^+", "^+b", "^c", "^d"}}},
      {"quoted blanks and empty token", "K \"x y\" \"\" z\n", false, {{"K", "^x y", "^", "z"}}},
      {"unterminated quote", "K \"abc def\n", false, {{"K", "^abc def"}}},
      {"comments", "# note\nKEY 1 # trailing\n  #x y\n", false, {{"KEY", "1"}}},
      {"end mark", "A 1\n#$\nB 2\n", false, {{"A", "1"}}},
      {"last line without line end", "A 1\nB 2", false, {{"A", "1"}, {"B", "2"}}},
      {"zero byte ends a line", B("A\0B 1\n", 6), false, {{"A"}, {"B", "1"}}},
      {"binary bytes", B("\xff\x01 \x80\0\0\r\r\n", 9), false, {{"\xff\x01", "\x80"}}},
      {"long line in pieces", longLine + "\n", false, {{std::string(1023, 'x')}, {std::string(477, 'x')}}},
  };
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. The same file is
// rewritten for each case, and ReadDynamicRows makes a new database each time, so the count covers
// one case alone.
void CheckDynamicCases() {
  testsupport::TempDir dir;
  for (const DynamicCase& c : DynamicCases()) {
    SCOPED_TRACE(c.what);
    std::string path = dir.File("settings.txt");
    ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
    int32_t count = -1;
    EXPECT_EQ(ReadDynamicRows(path, c.escape, &count), c.rows);
    EXPECT_EQ(count, static_cast<int32_t>(c.rows.size()));
  }
}

struct ReadCase {
  const char* what;
  std::string bytes;
  char separator;
  Rows rows;
};

// Each separator counts here, unlike in ReadDynamic: "x\t\ty" has an empty middle field and "x\t"
// an empty last one. Empty lines and lines starting with * give no record. The length 9 in the
// case with zero bytes includes the literal's own closing zero, so C ends with a zero byte as
// well.
std::vector<ReadCase> ReadCases() {
  return {
      {"empty middle field", "x\t\ty\r\n", '\t', {{"x", "", "y"}}},
      {"trailing separator", "x\t\n", '\t', {{"x", ""}}},
      {"leading empty lines, comments, empty lines", "\r\n\r\nA\tB\n*note\n\n\r\nC\n", '\t', {{"A", "B"}, {"C"}}},
      {"LF", "NAME\tn1\nFILE\tf1\n", '\t', {{"NAME", "n1"}, {"FILE", "f1"}}},
      {"CR LF", "NAME\tn1\r\nFILE\tf1\r\n", '\t', {{"NAME", "n1"}, {"FILE", "f1"}}},
      {"last line without line end", "A\tB\nC\tD", '\t', {{"A", "B"}, {"C", "D"}}},
      {"zero bytes end lines", B("A\0B\t1\0\0C", 9), '\t', {{"A"}, {"B", "1"}, {"C"}}},
      {"other separator", "a;b;;c\r\n", ';', {{"a", "b", "", "c"}}},
      {"nothing but line ends", "\r\n\n\r", '\t', {}},
  };
}

void CheckReadCases() {
  testsupport::TempDir dir;
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.what);
    std::string path = dir.File("list.txt");
    ASSERT_TRUE(testsupport::WriteFile(path, c.bytes));
    CDatabase2 db;
    EXPECT_EQ(db.Read(path.c_str(), c.separator), static_cast<int32_t>(c.rows.size()));
    EXPECT_EQ(RecordRows(db), c.rows);
    EXPECT_EQ(db.Count(), static_cast<int32_t>(c.rows.size()));
  }
}

}  // namespace

TEST(Database, ReadDynamicTable) { CheckDynamicCases(); }

TEST(Database, ReadDynamicUnderGermanLocale) {
  GermanLocale de;
  if (!de.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  CheckDynamicCases();
  testsupport::TempDir dir;
  std::string path = dir.File("settings.txt");
  // strtod under this locale would stop at the point of 0.300000 and give 0, so the first row
  // shows that GetDouble keeps to the point.
  ASSERT_TRUE(testsupport::WriteFile(path, "FOG_DENSITY 0.300000\r\nZOOM -12 7\r\nEMPTY\r\nBAD x1,5\r\n"));
  CDatabase db;
  ASSERT_EQ(db.ReadDynamic(path.c_str(), false), 4);
  CDatabaseRecord* r = db.GetFirst();
  EXPECT_DOUBLE_EQ(r->GetDouble(1), 0.3);
  r = db.GetNext();
  EXPECT_EQ(r->GetInt(1), -12);
  EXPECT_EQ(r->GetInt(2), 7);
  EXPECT_DOUBLE_EQ(r->GetDouble(1), -12.0);
  r = db.GetNext();
  EXPECT_EQ(r->GetInt(1), 0);  // no value
  EXPECT_DOUBLE_EQ(r->GetDouble(1), 0.0);
  r = db.GetNext();
  EXPECT_EQ(r->GetInt(1), 0);  // not a number
  EXPECT_EQ(db.GetNext(), nullptr);
}

TEST(Database, ReadDynamicAppendsAndReportsMissingFiles) {
  testsupport::TempDir dir;
  std::string path = dir.File("a.txt");
  ASSERT_TRUE(testsupport::WriteFile(path, "A 1\n"));
  CDatabase db;
  EXPECT_EQ(db.ReadDynamic(path.c_str(), false), 1);
  // The result is the total in the database, not the number read from this file.
  EXPECT_EQ(db.ReadDynamic(path.c_str(), false), 2);  // earlier records stay in front
  // 0 here means that nothing could be read; the two earlier records stay, as mCount shows.
  EXPECT_EQ(db.ReadDynamic(dir.File("missing.txt").c_str(), false), 0);
  EXPECT_EQ(db.ReadDynamic(dir.Path().c_str(), false), 0);  // a folder
  EXPECT_EQ(db.mCount, 2);
}

TEST(Database, ReadTable) { CheckReadCases(); }

TEST(Database, ReadUnderGermanLocale) {
  GermanLocale de;
  if (!de.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  CheckReadCases();
}

TEST(Database, ReadMissingFileKeepsEarlierRecords) {
  testsupport::TempDir dir;
  std::string path = dir.File("a.txt");
  ASSERT_TRUE(testsupport::WriteFile(path, "A\tB\n"));
  CDatabase2 db;
  EXPECT_EQ(db.Read(path.c_str(), '\t'), 1);
  EXPECT_EQ(db.Read(dir.File("missing").c_str(), '\t'), 0);
  EXPECT_EQ(RecordRows(db), (Rows{{"A", "B"}}));
  EXPECT_TRUE(db.GetFirst()->FieldEquals(1, "B"));
  EXPECT_FALSE(db.GetFirst()->FieldEquals(1, "b"));
  EXPECT_FALSE(db.GetFirst()->FieldEquals(2, "B"));
}

TEST(Database, ReadWindowsOfALargerFile) {
  const std::string head = "HEAD\tx\r\n";
  const std::string record = "NAME\tDoc\r\nFILE\t100031_005_2b_karte.jpg\r\nFILE\tb.jpg\r\n";
  const std::string next = "NAME\tNext\r\n";
  testsupport::TempDir dir;
  std::string path = dir.File("files.txt");
  ASSERT_TRUE(testsupport::WriteFile(path, head + record + next));
  // Windows are given in bytes. head takes 8, so the record starts at 8, and with its line ends it
  // is 10 + 30 + 12 = 52 bytes long.
  const int32_t start = static_cast<int32_t>(head.size());
  const int32_t len = static_cast<int32_t>(record.size());
  const Rows inRecord = {{"NAME", "Doc"}, {"FILE", "100031_005_2b_karte.jpg"}, {"FILE", "b.jpg"}};
  struct Case {
    const char* what;
    int32_t pos, size;
    Rows rows;
  };
  // A line that starts inside the window is read to its end. With the size cut by 4 the window
  // stops after "FILE\tb.j", yet b.jpg comes back whole. A window past the end of the file stops
  // there, and a size of 0 gives no rows rather than the whole file.
  const Case cases[] = {
      {"exact record", start, len, inRecord},
      {"last line runs past the end", start, len - 4, inRecord},
      {"window reaches the end of the file", start, len + 1000, {inRecord[0], inRecord[1], inRecord[2], {"NAME", "Next"}}},
      {"empty window", start, 0, {}},
      {"window behind the file", 5000, 10, {}},
      {"whole file", 0, static_cast<int32_t>(head.size() + record.size() + next.size()),
       {{"HEAD", "x"}, inRecord[0], inRecord[1], inRecord[2], {"NAME", "Next"}}},
      {"negative offset", -4, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SFileReadInfo window;
    window.mFilePos = c.pos;
    window.mFileSize = c.size;
    CDatabase2 db;
    db.SetWindow(&window);
    EXPECT_EQ(db.Read(path.c_str(), '\t'), static_cast<int32_t>(c.rows.size()));
    EXPECT_EQ(RecordRows(db), c.rows);
  }
}

TEST(Database, ReadTags) {
  testsupport::TempDir dir;
  std::string path = dir.File("desc.txt");
  ASSERT_TRUE(testsupport::WriteFile(path,
                                    "* descriptor\r\nnorth\t54.25\r\nsouth\t47.5\r\nrotation\t-1.5\r\n"
                                    "count\t12\r\nfile\tfirst.jpg\r\nfile\tkarte.jpg\r\nalpha\r\nunknown\t1\r\n"));
  for (int german = 0; german < 2; ++german) {
    GermanLocale de;
    if (!german) std::setlocale(LC_ALL, "C");
    else if (!de.Active()) continue;
    SCOPED_TRACE(german ? "de_DE" : "C");
    double north = 0, south = 0, west = 99;
    float rotation = 0;
    int32_t count = 0;
    char* file = nullptr;
    char* alpha = nullptr;
    // The targets have different types behind one pointer field, so each TAG_ constant has to
    // match its variable: TAG_DOUBLE on a float would write 8 bytes into 4. The entry with a null
    // tag ends the table.
    STagEntry table[] = {{"north", TAG_DOUBLE, &north, false}, {"south", TAG_DOUBLE, &south, false},
                         {"west", TAG_DOUBLE, &west, false},   {"rotation", TAG_FLOAT, &rotation, false},
                         {"count", TAG_INT, &count, false},    {"file", TAG_TEXT, &file, false},
                         {"alpha", TAG_TEXT, &alpha, false},   {nullptr, 0, nullptr, false}};
    CDatabase2 db;
    // With false as the last argument a missing tag is no error; with true, below, it makes the
    // result false.
    EXPECT_TRUE(db.ReadTags(path.c_str(), table, '\t', false));
    EXPECT_DOUBLE_EQ(north, 54.25);
    EXPECT_DOUBLE_EQ(south, 47.5);
    EXPECT_DOUBLE_EQ(west, 99);  // missing: unchanged
    EXPECT_FLOAT_EQ(rotation, -1.5f);
    EXPECT_EQ(count, 12);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file, "karte.jpg");  // the last line wins
    ASSERT_NE(alpha, nullptr);
    EXPECT_STREQ(alpha, "");  // a tag without a value
    EXPECT_TRUE(table[0].mFound);
    EXPECT_FALSE(table[2].mFound);
    // ReadTags allocates the texts with new[] and leaves them to the caller.
    delete[] file;
    delete[] alpha;

    for (STagEntry* e = table; e->mTag; ++e) e->mFound = false;
    // Both were just freed, so they must not carry the old addresses into the second read or the
    // deletes after it.
    file = alpha = nullptr;
    EXPECT_FALSE(db.ReadTags(path.c_str(), table, '\t', true));  // west is missing
    delete[] file;
    delete[] alpha;
  }
  double value = 0;
  STagEntry table[] = {{"north", TAG_DOUBLE, &value, false}, {nullptr, 0, nullptr, false}};
  CDatabase2 db;
  EXPECT_FALSE(db.ReadTags(dir.File("missing").c_str(), table, '\t', false));
}

TEST(Parser, Tokens) {
  CParserExt p;
  struct Case {
    const char* line;
    bool escape;
    std::vector<std::string> tokens;  // quoted ones with a leading '^'
    int32_t count;                    // CountTokens
  };
  // CountTokens stops at an unquoted token that starts with #, while GetToken goes on: "x #comment
  // y" counts 1 but gives three tokens. A # inside quotes is ordinary text for both.
  const Case cases[] = {
      {"a b\tc", false, {"a", "b", "c"}, 3},
      {";;a;b ;c", false, {"a;b", "c"}, 2},
      {"x #comment y", false, {"x", "#comment", "y"}, 1},
      {"\"#q\" #c", false, {"^#q", "#c"}, 1},
      {"\"a\\\\b\" z", true, {"^a\\b", "z"}, 2},
      {"\"end\\", true, {"^end"}, 1},
      {"tok\"en x", false, {"tok\"en", "x"}, 2},
      {"", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    p.SetLine(c.line);
    // Counting must not move the read position, as GetToken below has to start at the first token.
    EXPECT_EQ(p.CountTokens(), c.count);
    std::vector<std::string> got;
    // One round more than expected, so that a surplus token shows.
    for (size_t i = 0; i < c.tokens.size() + 1; ++i) {
      bool quoted = false;
      char* t = p.GetToken(c.escape, &quoted);
      // An empty token means the end of the line, unless it was quoted.
      if (!*t && !quoted) break;
      got.push_back((quoted ? "^" : "") + std::string(t));
    }
    EXPECT_EQ(got, c.tokens);
  }
  std::string overlong(3000, 'q');
  p.SetLine(overlong.c_str());
  EXPECT_EQ(std::strlen(p.Line()), 1023u);
  EXPECT_EQ(std::strlen(p.GetToken(false)), 1023u);
}

TEST(Parser, SplitTokensAndLines) {
  CParserExt p;
  EXPECT_EQ(p.SplitTokens("", false), nullptr);
  char** t = p.SplitTokens("one \"two three\" \"\" four", false);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t[0], "one");
  EXPECT_STREQ(t[1], "two three");
  EXPECT_EQ(t[2], nullptr);  // a quoted empty token ends the list
  CParser::FreeTokens(t);

  int32_t n = -1;
  EXPECT_EQ(p.SplitLine("", '\t', &n), nullptr);
  EXPECT_EQ(n, 0);
  // Three separators make four fields, the last one empty.
  char** f = p.SplitLine("a\t\tb\t", '\t', &n);
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(f[0], "a");
  EXPECT_STREQ(f[1], "");
  EXPECT_STREQ(f[2], "b");
  EXPECT_STREQ(f[3], "");
  EXPECT_EQ(f[4], nullptr);
  CParser::FreeSplit(f);
  p.SetLine("x,y");
  f = p.SplitLine(nullptr, ',', &n);
  EXPECT_EQ(n, 2);
  CParser::FreeSplit(f);
  EXPECT_EQ(StringToInt(" 42abc"), 42);
  EXPECT_EQ(StringToInt("abc"), 0);
  EXPECT_EQ(StringToInt(std::string("-3")), -3);
}

TEST(Parser, GetFileList) {
  testsupport::TempDir dir;
  for (const char* name : {"szene_2.xml", "SZENE_10.XML", "szene_1.xml", "other.txt", "noext"})
    ASSERT_TRUE(testsupport::WriteFile(dir.File(name), "x"));
  // Copies the names and frees the list. It relies on a closing null entry even when nothing
  // matched, so an empty result is a list with no names, not a null pointer.
  auto names = [](char** list) {
    std::vector<std::string> v;
    for (char** p = list; *p; ++p) v.push_back(*p);
    CParser::FreeTokens(list);
    return v;
  };
  int32_t count = -1;
  // A backslash works as folder separator and the pattern ignores case. SZENE_10.XML comes first
  // because capital letters sort before small ones in byte order.
  EXPECT_EQ(names(GetFileList((dir.Path() + "\\szene_*.xml").c_str(), &count)),
            (std::vector<std::string>{"SZENE_10.XML", "szene_1.xml", "szene_2.xml"}));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names(GetFileList((dir.Path() + "/*.*").c_str(), nullptr)).size(), 5u);
  EXPECT_EQ(names(GetFileList((dir.Path() + "/*.bmp").c_str(), &count)), std::vector<std::string>{});
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names(GetFileList((dir.Path() + "/missing/*.*").c_str(), &count)), std::vector<std::string>{});
}

TEST(Parser, SetCurrentDirToProgramDir) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  testsupport::TempDir dir;
  // Leaves the starting folder first, so the check cannot pass just because the program's folder
  // was already current. The working directory belongs to the whole process and is therefore set
  // back at the end.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  SetCurrentDirToProgramDir();
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), plat::ProgramDir());
  ASSERT_EQ(chdir(before), 0);
}
