/*
 * Turns the tab-separated file list into document records, sorts and filters them and writes them
 * as an HTML table of links. CDocumentLists::Scan fills the current list through ReadFileList,
 * which feeds CFileListReader line by line, and then sorts it by key. Fill comes after that: it
 * stores the listed documents as indexes into mDocuments, so sorting or scanning that list again
 * makes the rows stale until the next Fill. The packed key of page, map and sub-map, from the list
 * or from a file name, drives the sorting, the theme filter and the links.
 */
#include "content/DocumentList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/CNumbers.h"
#include "base/Debug.h"
#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "globe/Edition.h"

// Regional codes all fold into one, because the server keeps their files and file list under a
// single code.
int32_t ServerAtlasCode(int32_t code) { return IsRegionalAtlasCode(code) ? kRegionalAtlasCode : code; }

int32_t AtlasCodeOfFile(const char* fileName) { return fileName ? cnum::ToInt(fileName) : 0; }

int32_t ServerAtlasCodeOfFile(const char* fileName) { return ServerAtlasCode(AtlasCodeOfFile(fileName)); }

const char* StateAbbreviation(int32_t code) {
  static const char* const kStates[] = {"BY", "BW", "SH/HH", "NI/HB", "NW", "HE",
                                        "RP", "BR/BE", "MV",  "SN",    "ST", "TH"};
  // The first entry belongs to kRegionalAtlasCode + 1. The index stays inside the table only while
  // IsRegionalAtlasCode accepts no more than twelve codes above kRegionalAtlasCode, so the two
  // must change together.
  if (code <= kRegionalAtlasCode || !IsRegionalAtlasCode(code)) return "";
  return kStates[code - kRegionalAtlasCode - 1];
}

std::string ToLatin1(const std::string& utf8) {
  static const unsigned char kSecond[] = {0x84, 0x96, 0x9C, 0x9F, 0xA1, 0xA4, 0xAD, 0xB4, 0xB6, 0xBC};
  std::string out;
  const size_t n = utf8.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC3) {
      if (i + 1 >= n) {
        out += '?';
        break;
      }
      const unsigned char second = static_cast<unsigned char>(utf8[i + 1]);
      const bool known = std::find(std::begin(kSecond), std::end(kSecond), second) != std::end(kSecond);
      // UTF-8 writes U+00C0 to U+00FF as C3 and the code less 0x40, so C3 BC becomes FC, the small
      // u umlaut. Second bytes outside kSecond become '?'.
      out += known ? static_cast<char>(second + 0x40) : '?';
      // The second byte is consumed even when it is unknown, or it would appear as a stray
      // character after the '?'.
      i += 1;
    } else if (c == 0xE2) {
      // E2 80 93 is the en dash; other sequences that begin with E2 give one '?'.
      const bool dash = i + 2 < n && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                        static_cast<unsigned char>(utf8[i + 2]) == 0x93;
      out += dash ? '-' : '?';
      i += std::min<size_t>(2, n - i - 1);  // only the bytes that are there
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int32_t SeitenzahlAusDateiname(const char* fileName) {
  std::vector<std::string> parts;
  // The second part is the page and the third the map; missing parts stay 0. "100031_12_3_karte"
  // gives page 12, map 3, so the key is 12 << 16 | 3 << 8 = 787200.
  SplitString(fileName ? fileName : "", '_', parts);
  int32_t page = 0, map = 0, sub = 0;
  if (parts.size() >= 2) page = cnum::ToInt(parts[1].c_str());
  if (parts.size() >= 3) {
    const std::string& p = parts[2];
    map = cnum::ToInt(p.c_str());
    if (p.size() >= 2 && p.back() >= 'a' && p.back() <= 'z') sub = p.back() - 'a';
  }
  if (sub != 0 && parts.size() >= 4 && !parts[3].empty() && parts[3][0] >= '0' && parts[3][0] <= '9')
    sub = cnum::ToInt(parts[3].c_str());
  return MakeDocumentKey(page, map, sub);
}

bool FallbeispielRegionValid(const char* fileName, int32_t userAtlasCode, int32_t* atlasCode) {
  const int32_t code = AtlasCodeOfFile(fileName);
  // The code is handed out even when the result is false.
  if (atlasCode) *atlasCode = code;
  // Users of the own-atlas edition get only files of that code; users of other editions pass with
  // any file.
  return userAtlasCode != kOwnAtlasEditionCode || code == kOwnAtlasEditionCode;
}

double StringToDouble(const std::string& text) { return cnum::ToDouble(text.c_str()); }

std::string FileListServerPath(int32_t userAtlasCode, bool testList) {
  // The folded code stands in both the folder and the file name, so users of different regional
  // atlases fetch the same list. MakeFileListPath folds it the same way for the local copy.
  const std::string code = std::to_string(ServerAtlasCode(userAtlasCode));
  return "kmz-" + code + "/" + (testList ? "test-filelist-" : "filelist-") + code + ".txt";
}

std::string MakeFileListPath(const std::string& documentFolder, int32_t userAtlasCode, bool testList) {
  return documentFolder + "\\" + (testList ? "test-filelist-" : "filelist-") +
         std::to_string(ServerAtlasCode(userAtlasCode)) + ".txt";
}

// ---------------------------------------------------------------------------------------------
// Reading the file list

namespace {

// A number field: a finite value, or false when the text holds no number.
bool NumberField(const std::string& text, double* value) {
  // The finite test also turns away infinity and NaN, which would spread through the flight and
  // patch calculations.
  return cnum::ParseDouble(text.c_str(), value) && std::isfinite(*value);
}

// Reads the numbers of fields 1..count of a line; false when one is missing or holds no number.
bool NumberFields(const std::vector<std::string>& fields, size_t count, double* values) {
  // Field 0 is the tag, so count numbers need count + 1 fields. After a failure some values may
  // already be written; callers therefore read into a local array and copy it only on success.
  if (fields.size() < count + 1) return false;
  for (size_t i = 0; i < count; ++i)
    if (!NumberField(fields[i + 1], &values[i])) return false;
  return true;
}

// Builds one record at a time from lines given in file order. A NAME line closes the open record
// and starts the next, and Close must be called once more at the end of the file. mRefused and
// mValid only mark a record; whether it reaches the output is decided in Close.
class CFileListReader {
 public:
  CFileListReader(int32_t userAtlasCode, std::vector<CDocumentInfo>& out) : mUser(userAtlasCode), mOut(out) {}

  void Line(const std::string& line, long position) {
    std::vector<std::string> fields;
    SplitString(line, '\t', fields);
    // Relies on SplitString returning at least one part, for an empty line too.
    const std::string& tag = fields[0];
    if (tag == "NAME") {
      // Close must come before Start, which overwrites mDoc; the position of this NAME line is
      // also the end of the previous record.
      Close(position);
      Start(fields, position);
      return;
    }
    if (!mOpen) return;  // lines before the first NAME belong to no record
    if (tag == "SEITE") {
      if (fields.size() < 2) return;
      std::vector<std::string> parts;
      SplitString(fields[1], '-', parts);
      const int32_t page = cnum::ToInt(parts[0].c_str());
      const int32_t map = parts.size() > 1 ? cnum::ToInt(parts[1].c_str()) : 0;
      const int32_t sub = parts.size() > 2 ? cnum::ToInt(parts[2].c_str()) : 0;
      // Replaces the whole key, including one given by NAME: "12-3-1" gives 12 << 16 | 3 << 8 | 1
      // = 787201.
      mDoc.mKey = MakeDocumentKey(page, map, sub);
    } else if (tag == "FILE") {
      File(fields);
    } else if (tag == "LEGENDE") {
      if (fields.size() < 2) return;
      // A name that is too long drops the whole record, while a malformed number further down
      // costs only its own line.
      if (fields[1].size() > kMaxDocumentNameLength) {
        Refuse("LEGENDE name too long");
        return;
      }
      mDoc.mLegend = fields[1];
    } else if (tag == "LEGASPECT") {
      if (fields.size() < 3) return;
      const int32_t width = cnum::ToInt(fields[1].c_str());
      const int32_t height = cnum::ToInt(fields[2].c_str());
      if (width <= 0 || height <= 0) {
        gDebug << "***** file list: LEGASPECT " << width << " " << height << " ignored" << DEBUG_ENDL;
        return;
      }
      mDoc.mLegAspect = static_cast<float>(static_cast<double>(width) / height);
    } else if (tag == "PARAMS") {
      double v[3];
      if (!NumberFields(fields, 3, v)) {
        gDebug << "***** file list: PARAMS without three numbers ignored" << DEBUG_ENDL;
        return;
      }
      std::copy(v, v + 3, mDoc.mParams);
      mDoc.mHeightFactor = static_cast<float>(v[0]);
      // A finite double can still be too large for a float, 1e300 for example; the factor then
      // falls back to 1.
      if (!std::isfinite(mDoc.mHeightFactor)) mDoc.mHeightFactor = 1.0f;
    } else if (tag == "CORRECT") {
      double v[2];
      if (!NumberFields(fields, 2, v)) {
        gDebug << "***** file list: CORRECT without two numbers ignored" << DEBUG_ENDL;
        return;
      }
      mDoc.mCorrect[0] = v[0];
      mDoc.mCorrect[1] = v[1];
    } else if (tag == "STATUS") {
      for (size_t i = 1; i < fields.size(); ++i)
        if (fields[i] == "SHOWTOWNS") mDoc.mFlags |= 1;
    } else if (tag == "REGION") {
      if (fields.size() != 5) return;  // another count leaves the region as it is
      double v[4];
      if (!NumberFields(fields, 4, v)) {
        gDebug << "***** file list: REGION that is no box ignored" << DEBUG_ENDL;
        return;
      }
      // The order is longitude, latitude, longitude, latitude: 8, 48, 10, 50 is a box whose centre
      // PlanDocumentFlight puts at longitude 9, latitude 49.
      mDoc.mLon1 = v[0];
      mDoc.mLat1 = v[1];
      mDoc.mLon2 = v[2];
      mDoc.mLat2 = v[3];
    }
    // DISTANCE, VERSION and unknown tags are ignored.
  }

  // Closes the record being built at the position where the next one (or the file) begins.
  void Close(long position) {
    // Makes the call harmless when no record is open, as at the end of a file without a NAME line.
    if (!mOpen) return;
    mOpen = false;
    mDoc.mListWindow.mFile = nullptr;
    mDoc.mListWindow.mFilePos = static_cast<int32_t>(mStart);
    // The window runs from the NAME line up to the next one or the end of the file, in bytes of
    // the file including line ends.
    mDoc.mListWindow.mFileSize = static_cast<int32_t>(position - mStart);
    // Tested before mHasFile so that a refused record, whose reason is already logged, does not
    // also report a missing FILE.
    if (mRefused) return;
    if (!mHasFile) {
      gDebug << "***** file list: record without FILE skipped: " << mDoc.mName.c_str() << DEBUG_ENDL;
      return;
    }
    // A record whose first FILE does not fit the user's edition is dropped without a message.
    if (mValid) mOut.push_back(mDoc);
  }

 private:
  void Start(const std::vector<std::string>& fields, long position) {
    // A fresh record and cleared flags keep values of the previous one from showing up where this
    // one has no line for them.
    mDoc = CDocumentInfo();
    mOpen = true;
    mStart = position;
    mHasFile = false;
    mValid = false;
    mRefused = false;
    const std::string title = fields.size() > 1 ? fields[1] : std::string();
    if (title.size() > kMaxDocumentNameLength) {
      Refuse("NAME too long");
      return;
    }
    mDoc.mName = ToLatin1(title);
    // The third field is the page. A fourth, read only when there are exactly four, is the low
    // half with map and sub-map: 12 and 769 give 12 << 16 | 769, which is page 12, map 3, sub-map
    // 1.
    if (fields.size() >= 3) mDoc.mKey = MakeDocumentKey(cnum::ToInt(fields[2].c_str()), 0, 0);
    if (fields.size() == 4) mDoc.mKey |= cnum::ToInt(fields[3].c_str());
  }

  void File(const std::vector<std::string>& fields) {
    if (fields.size() < 2 || fields[1].empty()) {
      gDebug << "***** file list: FILE without a name ignored" << DEBUG_ENDL;
      return;
    }
    const std::string& name = fields[1];
    if (name.size() > kMaxDocumentNameLength) {
      Refuse("FILE name too long");
      return;
    }
    // The first FILE alone sets the atlas code and decides whether the record fits the edition;
    // later ones can only complete the key.
    if (!mHasFile) {
      mHasFile = true;
      mValid = FallbeispielRegionValid(name.c_str(), mUser, &mDoc.mAtlasCode);
    }
    const int32_t fromName = SeitenzahlAusDateiname(name.c_str());
    // Key 0 means that neither NAME nor SEITE gave one, so the file name supplies all of it.
    if (mDoc.mKey == 0) {
      mDoc.mKey = fromName;
      if (mUser != kOwnAtlasEditionCode && mDoc.mAtlasCode == kOwnAtlasEditionCode) {
        int32_t page, map, sub;
        SplitDocumentKey(mDoc.mKey, page, map, sub);
        // Only a key taken whole from the file name is shifted: page 50 becomes 38, map and
        // sub-map stay.
        mDoc.mKey = MakeDocumentKey(page - 12, map, sub);
      }
    } else if ((mDoc.mKey & 0xFFFF) == 0) {
      // With only the page known, map and sub-map come from the file name and the page is kept:
      // key 12 << 16 and a name for page 15, map 3 give page 12, map 3.
      mDoc.mKey |= fromName & 0xFFFF;
    }
  }

  void Refuse(const char* why) {
    // Only the first reason is logged; the following lines are still read, but Close drops the
    // record.
    if (!mRefused) gDebug << "***** file list: record skipped, " << why << DEBUG_ENDL;
    mRefused = true;
  }

  int32_t mUser;
  // Held by reference, so the caller's vector must outlive the reader.
  std::vector<CDocumentInfo>& mOut;
  CDocumentInfo mDoc;
  bool mOpen = false;
  bool mHasFile = false;
  bool mValid = false;
  bool mRefused = false;
  long mStart = 0;
};

}  // namespace

bool ReadFileList(const char* path, int32_t userAtlasCode, std::vector<CDocumentInfo>& documents) {
  // Cleared before reading, so a failure leaves an empty list and not the previous one.
  documents.clear();
  int32_t size = 0;
  char* text = path ? CFileIO::ReadWholeFile(path, &size) : nullptr;
  if (!text) {
    gDebug << "***** ReadFileList: cannot read " << (path ? path : "(null)") << DEBUG_ENDL;
    return false;
  }
  CFileListReader reader(userAtlasCode, documents);
  long position = 0;
  while (position < size) {
    const char* start = text + position;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(size - position)));
    // The last line may lack its LF and then runs to the end of the text.
    const long length = lf ? lf - start : size - position;
    std::string line(start, static_cast<size_t>(length));
    // A CR before the LF belongs to the line end.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    reader.Line(line, position);
    // Advances by the raw length, CR included, so that positions stay true byte offsets for
    // mListWindow although the line was trimmed.
    position += length + (lf ? 1 : 0);
  }
  // No NAME line follows the last record, so it would be lost without this call.
  reader.Close(size);
  delete[] text;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The lists

CDocumentLists::~CDocumentLists() {
  // The theme entries are owned here; null entries are allowed.
  for (CThemenInfo* t : mThemen) delete t;
}

// Chooses the list that Scan and Sort work on. Fill and DokulistText read mDocuments whichever is
// chosen.
void CDocumentLists::UsePipeDocuments(bool pipe) { mCurrentDocuments = pipe ? &mPipeDocuments : &mDocuments; }

bool CDocumentLists::Scan(const char* fileListPath, int32_t userAtlasCode) {
  const bool read = ReadFileList(fileListPath, userAtlasCode, *mCurrentDocuments);
  // Runs after a failed read too; the list is empty then, and the remembered order becomes the key
  // order.
  Sort(DOCSORT_BY_KEY);
  return read;
}

bool CDocumentLists::Sort(int32_t order) {
  // DOCSORT_AGAIN repeats the last order that succeeded. An unknown order returns false and
  // changes neither the list nor mSortOrder.
  if (order == DOCSORT_AGAIN) order = mSortOrder;
  std::vector<CDocumentInfo>& list = *mCurrentDocuments;
  if (order == DOCSORT_BY_KEY) {
    // std::sort is not stable, so documents with equal keys may change places from one sort to the
    // next.
    std::sort(list.begin(), list.end(),
              [](const CDocumentInfo& a, const CDocumentInfo& b) { return a.mKey < b.mKey; });
  } else if (order == DOCSORT_BY_NAME) {
    // std::string compares its bytes as unsigned characters: Latin-1 umlauts sort after 'z'.
    std::sort(list.begin(), list.end(),
              [](const CDocumentInfo& a, const CDocumentInfo& b) { return a.mName < b.mName; });
  } else {
    return false;
  }
  mSortOrder = order;
  return true;
}

bool CDocumentLists::ThemeContainsPage(int32_t theme, int32_t page, int32_t type) const {
  // Theme 1 takes every page of a regional atlas, whatever its page set holds.
  if (theme == 1 && type == 2) return true;
  // Themes count from 1. A number without an entry filters nothing, so the documents stay visible.
  if (theme < 1 || static_cast<size_t>(theme) > mThemen.size() || !mThemen[theme - 1]) return true;
  return mThemen[theme - 1]->mPages.count(page) != 0;
}

bool CDocumentLists::IsListed(const CDocumentInfo& document, int32_t regionalAtlasCode) const {
  int32_t page, map, sub;
  SplitDocumentKey(document.mKey, page, map, sub);
  const int32_t type = IsRegionalAtlasCode(document.mAtlasCode) ? 2 : 1;
  // Regional documents are listed only for the chosen region; the others pass on to the theme
  // test, which index 0 switches off.
  if (type != 1 && document.mAtlasCode != regionalAtlasCode) return false;
  return mThemeIndex == 0 || ThemeContainsPage(mThemeIndex, page, type);
}

bool CDocumentLists::Fill(int32_t regionalAtlasCode, const std::string& linkFilePath) {
  mDokulistRows.clear();
  for (size_t i = 0; i < mDocuments.size(); ++i)
    if (IsListed(mDocuments[i], regionalAtlasCode)) mDokulistRows.push_back(static_cast<int>(i));
  // The table covers all of mDocuments, not just the rows chosen above; the rows are already set
  // if writing fails.
  const std::string text = DokulistText();
  if (!CFileIO::WriteFile(linkFilePath.c_str(), text.data(), text.size())) {
    gDebug << "***** FillDokulist: cannot write " << linkFilePath.c_str() << DEBUG_ENDL;
    return false;
  }
  return true;
}

namespace {

std::string HtmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // Each character of the source is replaced once in a single pass, so the '&' of an added
      // entity is not escaped again.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string CDocumentLists::DokulistText() const {
  // The sub-map is the index: 0 shows a blank, 1 is 'a', 3 is 'c' and 10 is 'j'.
  static const char kSubLetters[] = " abcdefghij";
  std::string out = "<table>\n<tr><td>Seite</td><td>Subkarte.</td><td>Kartnr</td><td>Link</td></tr>";
  for (const CDocumentInfo& d : mDocuments) {
    int32_t page, map, sub;
    SplitDocumentKey(d.mKey, page, map, sub);
    const int32_t type = IsRegionalAtlasCode(d.mAtlasCode) ? 2 : 1;
    // Sub-maps beyond 'j' have no letter: their number stands in the column.
    const std::string letter = sub >= 0 && sub <= 10 ? std::string(1, kSubLetters[sub]) : std::to_string(sub);
    // The link carries the key as separate numbers: page 12, map 3, sub-map 1 ends in "_12_3_1".
    // Only the title needs HtmlText, since the other parts are numbers or fixed letters.
    out += "<tr><td>" + std::to_string(page) + "</td><td>" + std::to_string(map) + "</td><td>" + letter +
           "</td><td><a href=\"http://127.0.0.1:12550/load?" + std::to_string(d.mAtlasCode) + "-8_" +
           std::to_string(type) + "_" + std::to_string(page) + "_" + std::to_string(map) + "_" +
           std::to_string(sub) + "\">" + HtmlText(d.mName);
    if (d.mAtlasCode >= kRegionalAtlasCode && d.mAtlasCode < 100800)
      out += std::string(" (") + StateAbbreviation(d.mAtlasCode) + ")";
    out += "</td></tr>\n";
  }
  out += "</table>\n";
  return out;
}
