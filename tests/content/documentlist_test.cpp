/*
 * Checks how the text of a file list becomes document records, packed keys and list box rows, and
 * what the written link table holds. Key and text conversions are tested on plain values; the
 * other tests write a file list to a temporary folder, have it read by ReadFileList or
 * CDocumentLists::Scan and inspect the result. Scan has to come before Fill, because Fill picks
 * from the scanned documents and stores their indices in mDokulistRows. Sort order, theme index
 * and the pipe switch are state of the CDocumentLists object and carry over from one call to the
 * next.
 */
#include "content/DocumentList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Database.h"
#include "globe/Edition.h"

namespace {

// Gives each test its own folder, so fixed names such as filelist.txt cannot collide between tests
// that run at the same time.
class DocumentFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/documents-XXXXXX";
    const char* dir = mkdtemp(pattern);
    // A fatal failure in SetUp skips the test body, so no test writes to paths built from an empty
    // mDir.
    ASSERT_NE(dir, nullptr);
    mDir = dir;
  }
  void TearDown() override { std::filesystem::remove_all(mDir); }

  // Replaces a file of the same name. The temporary stream is destroyed at the end of its
  // statement, which flushes and closes the file before the path is returned to a reader. Binary
  // mode keeps CR LF and Latin-1 bytes as given, so byte offsets in the text are also offsets in
  // the file.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = mDir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Gives an empty string for a file that cannot be opened, so a comparison with expected text
  // fails instead of crashing.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns one. After a failed read the caller still gets the vector, so callers check its
  // size before they index it.
  std::vector<CDocumentInfo> ReadList(const std::string& text, int32_t user = 100031) const {
    std::vector<CDocumentInfo> documents;
    EXPECT_TRUE(ReadFileList(Write("filelist.txt", text).c_str(), user, documents));
    return documents;
  }

  std::string mDir;
};

// A key holds the page above bit 16, the map in bits 8 to 15 and the sub number in the low 8 bits:
// 0x000C0301 is page 12, map 3, sub 1.
int32_t Page(const CDocumentInfo& d) { return d.mKey >> 16; }
int32_t Map(const CDocumentInfo& d) { return (d.mKey & 0xFFFF) >> 8; }
int32_t Sub(const CDocumentInfo& d) { return d.mKey & 0xFF; }

TEST(DocumentKeys, FileNames) {
  // A letter after the map number gives the sub number counted from a = 0, so 2b gives 1 and 3c
  // gives 2. A separate number after the letter wins: 3b_2_x gives 2, but 3_2_x without a letter
  // stays at 0. In 7_b no map number precedes the letter, so map and sub are both 0.
  struct Case {
    const char* name;
    int32_t page, map, sub;
  } cases[] = {
      {"100031_005_2b_karte.jpg", 5, 2, 1}, {"100031_012_3a_karte", 12, 3, 0}, {"100031_012_3_2_x", 12, 3, 0},
      {"100031_012_3b_2_x", 12, 3, 2},      {"100031_012_3c_x2", 12, 3, 2},    {"100031_karte", 0, 0, 0},
      {"100031", 0, 0, 0},                  {"", 0, 0, 0},                     {"100031_7_b", 7, 0, 0},
      {"100031_040_1_alpen", 40, 1, 0},
  };
  for (const Case& c : cases) {
    const int32_t key = SeitenzahlAusDateiname(c.name);
    int32_t page, map, sub;
    SplitDocumentKey(key, page, map, sub);
    EXPECT_EQ(page, c.page) << c.name;
    EXPECT_EQ(map, c.map) << c.name;
    EXPECT_EQ(sub, c.sub) << c.name;
  }
  EXPECT_EQ(MakeDocumentKey(12, 3, 1), 0x000C0301);
  int32_t page, map, sub;
  // The page has to keep its sign although the low bits are filled. With -7, 2 and 1 the key is
  // -458752 + 513 = -458239; dividing by 65536 towards zero would give -6, so the split has to
  // round down.
  SplitDocumentKey(MakeDocumentKey(-7, 2, 1), page, map, sub);
  EXPECT_EQ(page, -7);
  EXPECT_EQ(map, 2);
  EXPECT_EQ(sub, 1);
}

TEST(DocumentKeys, AtlasCodes) {
  // The state codes tested here share the server code 100750, while 100763 lies just past them and
  // stays as it is.
  EXPECT_EQ(ServerAtlasCode(100756), 100750);
  EXPECT_EQ(ServerAtlasCode(100750), 100750);
  EXPECT_EQ(ServerAtlasCode(100763), 100763);
  // The code comes from the digits at the start of the file name and is then folded like a plain
  // code; a name without them gives 0.
  EXPECT_EQ(ServerAtlasCodeOfFile("100762_001_1_karte"), 100750);
  EXPECT_EQ(ServerAtlasCodeOfFile("100031_001_1_karte"), 100031);
  EXPECT_EQ(ServerAtlasCodeOfFile("karte"), 0);
  EXPECT_STREQ(StateAbbreviation(100751), "BY");
  EXPECT_STREQ(StateAbbreviation(100754), "NI/HB");
  EXPECT_STREQ(StateAbbreviation(100762), "TH");
  EXPECT_STREQ(StateAbbreviation(100750), "");
  EXPECT_STREQ(StateAbbreviation(100763), "");
  // The folded code appears in both the folder and the file name, so 100758 leads to 100750 twice.
  // The test flag changes only the file name.
  EXPECT_EQ(FileListServerPath(100031, false), "kmz-100031/filelist-100031.txt");
  EXPECT_EQ(FileListServerPath(100758, true), "kmz-100750/test-filelist-100750.txt");
  EXPECT_EQ(MakeFileListPath("Karten", 100099, false), "Karten\\filelist-100099.txt");
}

TEST(DocumentKeys, ToLatin1) {
  // Some literals are split, as in "\xBC" "d", because a hex escape takes in every hex digit that
  // follows and would swallow the d. For the letters that are converted, the Latin-1 byte is the
  // second UTF-8 byte plus 0x40: C3 BC becomes FC.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"M\xC3\xBCnchen", "M\xFCnchen"},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xC3\xA1\xC3\xA4\xC3\xAD\xC3\xB4\xC3\xB6\xC3\xBC",
       "\xC4\xD6\xDC\xDF\xE1\xE4\xED\xF4\xF6\xFC"},
      {"Nord \xE2\x80\x93 S\xC3\xBC" "d", "Nord - S\xFC" "d"},
      {"\xC3\xA9t\xC3\xA9", "?t?"},             // other letters of the lead byte
      {"a\xE2\x82\xAC" "b", "a?b"},             // the euro sign: three bytes, one '?'
      {"\xC5\x82", "\xC5\x82"},                 // other lead bytes are copied
      {"end\xC3", "end?"},                      // cut short at the end: no byte beyond the text
      {"end\xE2\x80", "end?"},
      {"end\xE2", "end?"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLatin1(c.in), c.out) << c.in;
}

TEST_F(DocumentFolder, RecordsOfTheFileList) {
  // The user code changes the result for files of 100700: page 17 becomes 17 - 12 = 5 for user
  // 100031 but stays 17 for user 100700. A SEITE line outranks the file name, so 12-3 wins over
  // 040_1. With an extra NAME field the file's map 7 is not taken: the key is page 5, map 0, sub
  // 3.
  struct Case {
    const char* what;
    std::string text;
    int32_t user;
    size_t count;
    int32_t page, map, sub;  // of the first document
  } cases[] = {
      {"page from NAME, map and sub from the file", "NAME\tTitel\t5\nFILE\t100031_005_2b_karte.jpg\n", 100031, 1, 5, 2, 1},
      {"NAME with an extra field", "NAME\tTitel\t5\t3\nFILE\t100031_009_7_karte.jpg\n", 100031, 1, 5, 0, 3},
      {"own edition's page counts 12 less", "NAME\tTitel\nFILE\t100700_017_3_karte.jpg\n", 100031, 1, 5, 3, 0},
      {"own edition's page for its users", "NAME\tTitel\nFILE\t100700_017_3_karte.jpg\n", 100700, 1, 17, 3, 0},
      {"own edition's users drop other records", "NAME\tTitel\nFILE\t100031_017_3_karte.jpg\n", 100700, 0, 0, 0, 0},
      {"SEITE page-map", "NAME\tA\nSEITE\t12-3\nFILE\t100031_040_1_x\n", 100031, 1, 12, 3, 0},
      {"SEITE page only", "NAME\tA\nSEITE\t12\nFILE\t100031_040_1_x\n", 100031, 1, 12, 1, 0},
      {"SEITE page-map-sub", "NAME\tA\nSEITE\t12-3-2\nFILE\t100031_040_1_x\n", 100031, 1, 12, 3, 2},
      {"CR LF lines", "NAME\tA\t7\r\nFILE\t100031_007_4a_x\r\n", 100031, 1, 7, 4, 0},
      {"lines before the first NAME", "FILE\t100031_001_1_x\nNAME\tA\nFILE\t100031_002_2_x\n", 100031, 1, 2, 2, 0},
      {"a record without FILE is skipped", "NAME\tA\nREGION\t1\t2\t3\t4\nNAME\tB\nFILE\t100031_003_1_x\n", 100031, 1, 3, 1, 0},
      {"an overlong name is skipped", "NAME\t" + std::string(256, 'x') + "\nFILE\t100031_001_1_x\n", 100031, 0, 0, 0, 0},
      {"an overlong file name is skipped", "NAME\tA\nFILE\t100031_001_1_" + std::string(250, 'x') + "\n", 100031, 0, 0, 0, 0},
      {"empty file", "", 100031, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<CDocumentInfo> docs = ReadList(c.text, c.user);
    // Has to be fatal, since docs[0] is read below. A wrong count therefore also ends the test for
    // the cases that follow.
    ASSERT_EQ(docs.size(), c.count) << c.what;
    if (c.count == 0) continue;
    EXPECT_EQ(Page(docs[0]), c.page) << c.what;
    EXPECT_EQ(Map(docs[0]), c.map) << c.what;
    EXPECT_EQ(Sub(docs[0]), c.sub) << c.what;
  }
}

TEST_F(DocumentFolder, FieldsOfARecord) {
  // The first record fills its fields with good lines and has two FILE lines of different atlas
  // codes. The second has a lower-case status word, an aspect with divisor 0, a REGION with three
  // numbers and a PARAMS line that starts with a word, none of which may change a default.
  const std::vector<CDocumentInfo> docs = ReadList(
      "NAME\tDeutschland \xC3\xBC" "bersicht\t12\n"
      "SEITE\t12-3\n"
      "FILE\t100756_012_3a_karte\n"
      "FILE\t100031_013_1_zwei\n"
      "LEGENDE\t100031_12_3a_leg.jpg\n"
      "LEGASPECT\t3\t4\n"
      "PARAMS\t2.5\t7\t-1\n"
      "CORRECT\t0.25\t-0.5\n"
      "STATUS\tX\tSHOWTOWNS\n"
      "REGION\t5.8\t55.1\t15.1\t47.2\n"
      "DISTANCE\t99\n"
      "NAME\tZweite\n"
      "FILE\t100031_040_1_alpen\n"
      "STATUS\tshowtowns\n"
      "LEGASPECT\t3\t0\n"
      "REGION\t1\t2\t3\n"
      "PARAMS\tviel\t1\t1\n");
  ASSERT_EQ(docs.size(), 2u);
  const CDocumentInfo& a = docs[0];
  EXPECT_EQ(a.mName, "Deutschland \xFC" "bersicht");
  EXPECT_EQ(a.mKey, MakeDocumentKey(12, 3, 0));
  EXPECT_EQ(a.mAtlasCode, 100756);  // from the first FILE line
  EXPECT_EQ(a.mLegend, "100031_12_3a_leg.jpg");
  // The quotient of the two LEGASPECT fields, 3 / 4.
  EXPECT_FLOAT_EQ(a.mLegAspect, 0.75f);
  EXPECT_EQ(a.mParams[0], 2.5);
  EXPECT_EQ(a.mParams[1], 7);
  EXPECT_EQ(a.mParams[2], -1);
  // Follows the first PARAMS value, here and in the default of 1 below.
  EXPECT_FLOAT_EQ(a.mHeightFactor, 2.5f);
  EXPECT_EQ(a.mCorrect[0], 0.25);
  EXPECT_EQ(a.mCorrect[1], -0.5);
  EXPECT_EQ(a.mFlags, 1);
  // The REGION fields come in the order lon1, lat1, lon2, lat2, with the northern latitude first.
  EXPECT_EQ(a.mLon1, 5.8);
  EXPECT_EQ(a.mLat1, 55.1);
  EXPECT_EQ(a.mLon2, 15.1);
  EXPECT_EQ(a.mLat2, 47.2);
  EXPECT_EQ(a.mFileCount, 0);  // counted by the activation

  // Nothing of the first record carries over; bad lines leave the defaults.
  const CDocumentInfo& b = docs[1];
  EXPECT_EQ(b.mAtlasCode, 100031);
  EXPECT_EQ(b.mLegend, "");
  EXPECT_EQ(b.mFlags, 0);
  EXPECT_EQ(b.mLegAspect, -1.0f);
  EXPECT_EQ(b.mLon1, 0);
  EXPECT_EQ(b.mLat2, 0);
  EXPECT_EQ(b.mParams[0], 1.0);
  EXPECT_EQ(b.mHeightFactor, 1.0f);
  EXPECT_EQ(b.mCorrect[0], 0);
}

// Each document's window covers its record from the NAME line to the next one (or the end of the
// file), so that the record's FILE lines can be read again from the local file list.
TEST_F(DocumentFolder, WindowsReadTheRecordAgain) {
  // Windows count bytes, so both line ends are tried, each with and without an end on the last
  // line.
  for (const std::string eol : {"\n", "\r\n"}) {
    for (const bool lastLineEnd : {true, false}) {
      // The VERSION line moves the first window away from 0: NAME A starts at byte 10 with LF and
      // at byte 11 with CR LF.
      std::string text = "VERSION\t3" + eol + "NAME\tA\t1" + eol + "FILE\t100031_001_1_a" + eol + "FILE\t100031_001_1_b" +
                         eol + "NAME\tB\t2" + eol + "FILE\t100031_002_1_c";
      if (lastLineEnd) text += eol;
      const std::string path = Write("filelist.txt", text);
      std::vector<CDocumentInfo> docs;
      ASSERT_TRUE(ReadFileList(path.c_str(), 100031, docs));
      ASSERT_EQ(docs.size(), 2u);
      // The last window has no following NAME line to end it, so it has to reach exactly the end
      // of the text.
      EXPECT_EQ(docs[1].mListWindow.mFilePos + docs[1].mListWindow.mFileSize, static_cast<int32_t>(text.size()));
      EXPECT_EQ(docs[0].mListWindow.mFilePos, static_cast<int32_t>(text.find("NAME\tA")));
      EXPECT_EQ(docs[0].mListWindow.mFilePos + docs[0].mListWindow.mFileSize, static_cast<int32_t>(text.find("NAME\tB")));
      const std::vector<std::vector<std::string>> files = {{"100031_001_1_a", "100031_001_1_b"}, {"100031_002_1_c"}};
      for (size_t d = 0; d < docs.size(); ++d) {
        CDatabase2 reader;
        // The reader gets the address of a copy, so nothing it writes there can change the
        // document's own window. The window is set before Read.
        SFileReadInfo window = docs[d].mListWindow;
        reader.SetWindow(&window);
        ASSERT_GT(reader.Read(path.c_str(), '\t'), 0);
        std::vector<std::string> names;
        // Visits the records until the reader returns null. The test of mCount keeps a FILE line
        // without a second field from being indexed beyond its fields.
        for (CRecord* r = reader.GetFirst(); r; r = reader.GetNext())
          if (r->FieldEquals(0, "FILE") && r->mCount > 1) names.push_back(r->mFields[1]);
        EXPECT_EQ(names, files[d]) << "document " << d << (lastLineEnd ? " with" : " without") << " last line end";
      }
    }
  }
}

TEST_F(DocumentFolder, MissingFileListGivesAnEmptyList) {
  CDocumentLists lists;
  // Three stale documents are put in first, to show that a failed Scan also empties the list.
  lists.mDocuments.resize(3);
  EXPECT_FALSE(lists.Scan((mDir + "/none.txt").c_str(), 100031));
  EXPECT_TRUE(lists.mDocuments.empty());
}

// Builds a record without a SEITE line, so the page comes from NAME while map and sub come from
// the file name.
std::string Record(const std::string& name, int page, const std::string& file) {
  return "NAME\t" + name + "\t" + std::to_string(page) + "\nFILE\t" + file + "\n";
}

TEST_F(DocumentFolder, SortingByKeyAndByName) {
  CDocumentLists lists;
  ASSERT_TRUE(lists.Scan(Write("filelist.txt", Record("beta", 30, "100031_030_1_x") + Record("Zeta", 10, "100031_010_1_x") +
                                                   Record("\xC3\x84pfel", 20, "100031_020_1_x") +
                                                   Record("alpha", 40, "100031_040_1_x"))
                             .c_str(),
                         100031));
  // Reads the names anew at each call, so it shows the order left by the latest Sort.
  auto names = [&] {
    std::vector<std::string> out;
    for (const CDocumentInfo& d : lists.mDocuments) out.push_back(d.mName);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Zeta", "\xC4pfel", "beta", "alpha"}));  // by page
  EXPECT_TRUE(lists.Sort(DOCSORT_BY_NAME));
  // The first bytes are 0x5A, 0x61, 0x62 and 0xC4. They have to be compared as unsigned; as signed
  // char the umlaut would be negative and come first.
  EXPECT_EQ(names(), (std::vector<std::string>{"Zeta", "alpha", "beta", "\xC4pfel"}));  // bytes: umlauts last
  // DOCSORT_AGAIN repeats the stored order and is not itself stored, whereas the unknown order 5
  // is refused and leaves the stored one alone.
  EXPECT_TRUE(lists.Sort(DOCSORT_AGAIN));
  EXPECT_EQ(lists.mSortOrder, DOCSORT_BY_NAME);
  EXPECT_FALSE(lists.Sort(5));
  EXPECT_EQ(lists.mSortOrder, DOCSORT_BY_NAME);
  EXPECT_TRUE(lists.Sort(DOCSORT_BY_KEY));
  EXPECT_EQ(names().front(), "Zeta");
}

// The federal-state edition decides the regional documents offered: each edition's regional code
// lists its own state's document and no other state's.
TEST_F(DocumentFolder, TheEditionChoosesTheRegionalDocuments) {
  CDocumentLists lists;
  ASSERT_TRUE(lists.Scan(Write("filelist.txt", Record("Welt", 1, "100031_001_1_welt") +
                                                   Record("Bayern Relief", 2, "100751_002_1_bayern") +
                                                   Record("Hessen Relief", 3, "100756_003_1_hessen") +
                                                   Record("Regionalatlas", 4, "100750_004_1_region"))
                             .c_str(),
                         100033));
  ASSERT_EQ(lists.mDocuments.size(), 4u);
  // Each Fill replaces the rows of the one before, so the same scanned list can be asked for
  // several editions in turn. The rows are indices into mDocuments.
  auto listed = [&](int32_t regional) {
    EXPECT_TRUE(lists.Fill(regional, mDir + "/dokulist.txt"));
    std::vector<std::string> out;
    for (int row : lists.mDokulistRows) out.push_back(lists.mDocuments[static_cast<size_t>(row)].mName);
    return out;
  };
  const int32_t hessen = EditionRegionalAtlasCode(6);
  const int32_t bayern = EditionRegionalAtlasCode(1);
  // Fatal, because the expected lists below make sense only if the editions yield exactly these
  // codes.
  ASSERT_EQ(hessen, 100756);
  ASSERT_EQ(bayern, 100751);
  EXPECT_EQ(listed(hessen), (std::vector<std::string>{"Welt", "Hessen Relief"}));
  EXPECT_EQ(listed(bayern), (std::vector<std::string>{"Welt", "Bayern Relief"}));
  EXPECT_EQ(listed(kRegionalAtlasCode), (std::vector<std::string>{"Welt", "Regionalatlas"}));
  // No document of this edition's state is in the list, so only the general one remains.
  EXPECT_EQ(listed(EditionRegionalAtlasCode(5)), (std::vector<std::string>{"Welt"}));
  // Rows map back to the documents in the list's order.
  listed(hessen);
  EXPECT_EQ(lists.mDokulistRows, (std::vector<int>{0, 2}));
}

TEST_F(DocumentFolder, ThemesFilterByPage) {
  CDocumentLists lists;
  ASSERT_TRUE(lists.Scan(Write("filelist.txt", Record("A", 10, "100031_010_1_a") + Record("B", 20, "100031_020_1_b") +
                                                   Record("H", 30, "100756_030_1_h"))
                             .c_str(),
                         100031));
  auto rows = [&] {
    lists.Fill(100756, mDir + "/dokulist.txt");
    return lists.mDokulistRows;
  };
  lists.mThemeIndex = 2;  // a theme that has no page set lists every document
  EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2}));
  lists.mThemen.push_back(new CThemenInfo);
  lists.mThemen.push_back(new CThemenInfo);
  // The theme index counts from 1, with 0 for no filter: index 2 uses mThemen[1] and lists page
  // 10, which is row 0. Index 1 uses mThemen[0] and lists page 20, row 1, plus the regional row 2
  // although its page 30 is not in the set.
  lists.mThemen[0]->mPages = {20};
  lists.mThemen[1]->mPages = {10};
  EXPECT_EQ(rows(), (std::vector<int>{0}));
  lists.mThemeIndex = 1;  // the first theme also takes the regional documents
  EXPECT_EQ(rows(), (std::vector<int>{1, 2}));
  lists.mThemeIndex = 0;
  EXPECT_EQ(rows(), (std::vector<int>{0, 1, 2}));
}

TEST_F(DocumentFolder, LinkFileListsEveryDocument) {
  CDocumentLists lists;
  const std::string link = mDir + "/dokulist.txt";
  // Without documents the link file still gets its table and heading row.
  ASSERT_TRUE(lists.Scan(Write("empty.txt", "").c_str(), 100031));
  ASSERT_TRUE(lists.Fill(100756, link));
  EXPECT_EQ(Read(link), "<table>\n<tr><td>Seite</td><td>Subkarte.</td><td>Kartnr</td><td>Link</td></tr></table>\n");

  // The records are out of page order and one name has characters that HTML reserves, so sorting
  // and escaping both show in the output.
  ASSERT_TRUE(lists.Scan(Write("filelist.txt", "NAME\tKarte <A&B>\t12\nSEITE\t12-3-2\nFILE\t100031_012_3b_x\n" +
                                                   Record("Hessen", 30, "100756_030_1_h") +
                                                   "NAME\tViele\t5\nSEITE\t5-1-12\nFILE\t100031_005_1_v\n")
                             .c_str(),
                         100031));
  ASSERT_TRUE(lists.Fill(100751, link));
  // Rows count after the sort by key: Viele is 0, Karte is 1 and Hessen is 2.
  EXPECT_EQ(lists.mDokulistRows, (std::vector<int>{0, 1}));  // Hessen is not listed, but linked
  // The third column shows sub 2 as b, 12 as a number and 0 as a blank, while the link keeps the
  // plain number. The state document gets its abbreviation after the name.
  EXPECT_EQ(Read(link),
            "<table>\n<tr><td>Seite</td><td>Subkarte.</td><td>Kartnr</td><td>Link</td></tr>"
            "<tr><td>5</td><td>1</td><td>12</td><td><a href=\"http://127.0.0.1:12550/load?100031-8_1_5_1_12\">Viele</td></tr>\n"
            "<tr><td>12</td><td>3</td><td>b</td><td><a href=\"http://127.0.0.1:12550/load?100031-8_1_12_3_2\">"
            "Karte &lt;A&amp;B&gt;</td></tr>\n"
            "<tr><td>30</td><td>1</td><td> </td><td><a href=\"http://127.0.0.1:12550/load?100756-8_2_30_1_0\">Hessen (HE)"
            "</td></tr>\n</table>\n");
  // A link file that cannot be written still gives the rows.
  EXPECT_FALSE(lists.Fill(100751, mDir + "/no/such/folder/dokulist.txt"));
  EXPECT_EQ(lists.mDokulistRows.size(), 2u);
}

TEST_F(DocumentFolder, PipeListIsScannedApart) {
  CDocumentLists lists;
  ASSERT_TRUE(lists.Scan(Write("filelist-100031.txt", Record("Schulatlas", 1, "100031_001_1_a")).c_str(), 100031));
  // Switched before the second Scan, which then fills mPipeDocuments and leaves the one document
  // of the first Scan in place.
  lists.UsePipeDocuments(true);
  ASSERT_TRUE(lists.Scan(Write("filelist-100099.txt", Record("Zwei", 9, "100099_009_1_b") + Record("Eins", 3, "100099_003_1_c"))
                             .c_str(),
                         kPipeAtlasCode));
  ASSERT_EQ(lists.mPipeDocuments.size(), 2u);
  EXPECT_EQ(lists.mPipeDocuments[0].mName, "Eins");  // sorted by key
  ASSERT_EQ(lists.mDocuments.size(), 1u);
  // The pipe list is still the current one here and has two documents; a single row proves that
  // Fill works from mDocuments.
  lists.Fill(100756, mDir + "/dokulist.txt");
  EXPECT_EQ(lists.mDokulistRows, (std::vector<int>{0}));  // the list box shows the list box's list
  lists.UsePipeDocuments(false);
  EXPECT_EQ(lists.mCurrentDocuments, &lists.mDocuments);
}

}  // namespace
