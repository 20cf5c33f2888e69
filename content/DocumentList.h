// The document list: the file list of tagged records that the content server keeps per atlas code,
// read into CDocumentInfo records, filtered by federal state and theme, sorted by page or by name,
// and written as the link file "dokulist.txt".
//
// The file list is a text file, one record line per line, fields separated by one TAB, the tag first.
// A record begins with a NAME line and runs up to the next NAME line or the end of the file:
//   NAME title [page [extra]]   SEITE page-map-sub   FILE name   LEGENDE picture
//   LEGASPECT width height      PARAMS a b c         CORRECT lon lat
//   STATUS words ("SHOWTOWNS")  REGION lon1 lat1 lon2 lat2
// The file is outside data: a record without FILE lines, or with a name longer than a line of the
// format holds, is skipped with a log line, and every record starts from defaults, so nothing of
// the record before it carries over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/DocumentInfo.h"

// Atlas codes of the online atlas (the regional ones are in globe/Edition.h).
constexpr int32_t kOwnAtlasEditionCode = 100700;  // an atlas edition whose pages count apart
constexpr int32_t kPipeAtlasCode = 100099;        // the file list that a web link's "load" reads

// Sort orders of the document list.
enum EDocumentSort : int32_t { DOCSORT_AGAIN = 0, DOCSORT_BY_KEY = 89, DOCSORT_BY_NAME = 90 };

// The longest title, file or legend name a record may carry (a line of the format has 255 bytes).
constexpr size_t kMaxDocumentNameLength = 255;

// The code used in server and local file names: the regional atlas 100750 for every regional code.
int32_t ServerAtlasCode(int32_t code);
// The decimal number before the first '_' of a file name ("%d"; 0 when there is none).
int32_t AtlasCodeOfFile(const char* fileName);
// AtlasCodeOfFile mapped as ServerAtlasCode maps it.
int32_t ServerAtlasCodeOfFile(const char* fileName);
// "BY", "BW", "SH/HH", ... for the twelve federal-state codes 100751 to 100762; "" otherwise.
const char* StateAbbreviation(int32_t code);

// UTF-8 to the Latin-1 bytes of the document titles: the umlauts, sharp s, a few accented letters
// and the en dash ('-'); other sequences of a 0xC3 or 0xE2 lead byte become '?'. A sequence cut
// short by the end of the text becomes '?' as well.
std::string ToLatin1(const std::string& utf8);
// The document key encoded in a file name "code_page_map[letter][_sub]_...".
int32_t SeitenzahlAusDateiname(const char* fileName);
// The validity rule of a record's first FILE name: valid unless the user's code is the own atlas
// edition and the file's is not. atlasCode (may be null) receives the file's code.
bool FallbeispielRegionValid(const char* fileName, int32_t userAtlasCode, int32_t* atlasCode);
// A double read in the "C" locale; 0 when the text holds none.
double StringToDouble(const std::string& text);

// The file list's path on the server, "kmz-<code>/filelist-<code>.txt" (the test list
// "kmz-<code>/test-filelist-<code>.txt"), with the server atlas code of the user's code.
std::string FileListServerPath(int32_t userAtlasCode, bool testList);
// The local file list in the document folder, "<folder>\filelist-<code>.txt" (or "test-filelist-").
std::string MakeFileListPath(const std::string& documentFolder, int32_t userAtlasCode, bool testList);

// Reads the file list into documents (emptied first) in file order: the records that are valid for
// the user's atlas code, each with its byte window in the file. False when the file cannot be read.
bool ReadFileList(const char* path, int32_t userAtlasCode, std::vector<CDocumentInfo>& documents);

// The document lists of the main globe object: the list the list box shows, the list of the web
// links' "load" command, and which of them is the active one; the themes and the row table of the
// list box.
class CDocumentLists {
 public:
  CDocumentLists() = default;
  ~CDocumentLists();
  CDocumentLists(const CDocumentLists&) = delete;
  CDocumentLists& operator=(const CDocumentLists&) = delete;

  // Makes the "load" command's list the active one (true) or the list box's list (false).
  void UsePipeDocuments(bool pipe);

  // Builds the active list anew from the local file list and sorts it by key; an unreadable file
  // gives an empty list (false).
  bool Scan(const char* fileListPath, int32_t userAtlasCode);
  // 89 sorts the active list by key, 90 by name (bytes, unsigned), 0 repeats the last order; true
  // when it sorted, and the order is remembered. Any other value does nothing.
  bool Sort(int32_t order);

  // True when the page is in the theme's page set, or for theme 1 a regional document (type 2).
  // A theme that has no page set lists every page: nothing fills the sets, and a theme button must
  // not empty the list.
  bool ThemeContainsPage(int32_t theme, int32_t page, int32_t type) const;
  // Whether a document of mDocuments is listed for the chosen federal state's regional code and the
  // current theme.
  bool IsListed(const CDocumentInfo& document, int32_t regionalAtlasCode) const;

  // Rebuilds mDokulistRows (the list box's rows as indexes into mDocuments) for the regional code
  // and writes the link file of every document of mDocuments to linkFilePath. The caller adds one
  // list entry per row; false when the link file could not be written (the rows are made all the same).
  bool Fill(int32_t regionalAtlasCode, const std::string& linkFilePath);
  // The link file's text: an HTML table with one row per document of mDocuments.
  std::string DokulistText() const;

  std::vector<CDocumentInfo> mDocuments;
  std::vector<CDocumentInfo> mPipeDocuments;
  std::vector<CDocumentInfo>* mCurrentDocuments = &mDocuments;
  std::vector<int> mDokulistRows;
  int32_t mThemeIndex = 0;               // 0 all themes, 1 to 7 the theme buttons
  std::vector<CThemenInfo*> mThemen;     // page set of theme n at n - 1; owned
  int32_t mSortOrder = DOCSORT_BY_KEY;   // the last sort order
};
