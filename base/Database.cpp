/*
 * Reads table files into lists of records that own their field texts. CDatabase stores the tokens
 * its CParser base finds in each line and appends to what it already holds; CDatabase2 reads the
 * bytes itself, splits each line at a separator and replaces its records. Fields stay texts until
 * GetInt, GetDouble or ReadTags converts them. ReadTags first calls Read, then walks the new
 * records and matches field 0 against its table.
 */
#include "base/Database.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/CNumbers.h"
#include "base/Debug.h"

// ---------------------------------------------------------------------------------------------
// CDatabase

CDatabaseRecord::~CDatabaseRecord() {
  if (mFields)
    for (int32_t i = 0; i < mCount; ++i) delete[] mFields[i];
  delete[] mFields;
  delete[] mFlags;
}

int32_t CDatabaseRecord::GetInt(int32_t index) const {
  if (index < 0 || index >= mCount || !mFields[index]) return 0;
  return cnum::ToInt(mFields[index]);
}

double CDatabaseRecord::GetDouble(int32_t index) const {
  if (index < 0 || index >= mCount || !mFields[index]) return 0.0;
  return cnum::ToDouble(mFields[index]);
}

CDatabase::CDatabase() = default;

CDatabase::~CDatabase() {
  CDatabaseRecord* r = mFirst;
  while (r) {
    CDatabaseRecord* next = r->mNext;
    delete r;
    r = next;
  }
  Close();
}

int32_t CDatabase::ReadDynamic(const char* name, bool escape) {
  if (!OpenFileRead(name, std::ios_base::binary)) {
    gDebug << "***** Fehler in CDatabase::ReadDynamic (Datei nicht gefunden): " << name << DEBUG_ENDL;
    return 0;
  }
  bool endMark = false;
  while (!endMark && ReadLine()) {
    int32_t n = CountTokens(escape);
    if (n > 0) {
      CDatabaseRecord* r = new CDatabaseRecord;
      r->mCount = n;
      r->mFields = new char*[static_cast<size_t>(n)];
      r->mFlags = new unsigned char[static_cast<size_t>(n)];
      for (int32_t i = 0; i < n; ++i) {
        // Separators are skipped before GetToken so that an unmoved cursor shows a token touching
        // the one before it. The flags of "a""b" become 2 and 6, those of "a" "b" 2 and 2; the
        // first field never gets bit 4.
        char* before = mCursor;
        SkipSeparators(mCursor);
        const bool glued = i > 0 && mCursor == before;
        bool quoted = false;
        r->mFields[i] = StrDup(GetToken(escape, &quoted));
        r->mFlags[i] = static_cast<unsigned char>((quoted ? 2 : 0) | (glued ? 4 : 0));
      }
      r->mPrev = mLast;
      if (mLast)
        mLast->mNext = r;
      else
        mFirst = r;
      mLast = r;
      ++mCount;
    }
    if (mLine[0] == '#' && mLine[1] == '$') endMark = true;
  }
  Close();
  return mCount;
}

CDatabaseRecord* CDatabase::GetFirst() {
  mCurrent = mFirst;
  return mCurrent;
}

// Past the last record this keeps returning null until GetFirst restarts the walk. The position
// belongs to the object, so a second walk inside the first moves it too.
CDatabaseRecord* CDatabase::GetNext() {
  if (mCurrent) mCurrent = mCurrent->mNext;
  return mCurrent;
}

// ---------------------------------------------------------------------------------------------
// CDatabase2

CRecord::~CRecord() { CParser::FreeSplit(mFields); }

bool CRecord::FieldEquals(int32_t index, const char* text) const {
  if (index < 0 || index >= mCount || !text) return false;
  return std::strcmp(mFields[index], text) == 0;
}

namespace {

bool IsLineEndByte(int c) { return c == '\n' || c == '\r' || c == 0; }

}  // namespace

int32_t CDatabase2::Read(const char* name, char separator) {
  gDebug << "CDatabase2::Read: " << name << DEBUG_ENDL;
  mReadCount = 0;
  if (!mFile.OpenFileRead(name)) {
    gDebug << "***** CDatabase2::Read OpenFileRead failed:" << name << DEBUG_ENDL;
    return 0;
  }
  // The old records go only once the file is open. A window with a negative position or size
  // therefore returns 0 with the list already emptied.
  RemoveAll();
  mEnd = false;
  long windowEnd = 0;
  if (mWindow && (mWindow->mFilePos < 0 || mWindow->mFileSize < 0)) {
    mFile.Close();
    return 0;
  }
  if (mWindow) {
    mFile.SetPos(mWindow->mFilePos);
    windowEnd = static_cast<long>(mWindow->mFilePos) + mWindow->mFileSize;
  }
  FILE* f = mFile.mStream;
  CParserExt splitter;
  std::string line;
  while (!mEnd) {
    line.clear();
    // Tested only where a line starts. With mFilePos 100 and mFileSize 50, a line starting at 149
    // is read whole and one starting at 150 is not.
    if (mWindow && mFile.Tell() >= windowEnd) {
      mEnd = true;
      break;
    }
    int c;
    while ((c = std::fgetc(f)) != EOF && !IsLineEndByte(c)) line.push_back(static_cast<char>(c));
    // The run of line ends that follows (CR, LF and zero bytes) vanishes with it.
    while (c != EOF && IsLineEndByte(c)) c = std::fgetc(f);
    // The byte that ended the run belongs to the next line, so it is put back; otherwise that line
    // would lose its first byte. At the end of the file mEnd only stops the loop, so a last line
    // without a line end is still stored.
    if (c == EOF)
      mEnd = true;
    else
      std::ungetc(c, f);
    if (!line.empty() && line[0] != '*') {
      int32_t count = 0;
      char** fields = splitter.SplitLine(line.c_str(), separator, &count);
      if (fields) {
        // The record takes over the array, which ~CRecord releases with FreeSplit.
        CRecord* r = AddTail();
        r->mFields = fields;
        r->mCount = count;
        ++mReadCount;
      }
    }
  }
  mFile.Close();
  return mReadCount;
}

bool CDatabase2::ReadTags(const char* name, STagEntry* table, char separator, bool strict) {
  if (Read(name, separator) == 0 || !table) return false;
  size_t entries = 0;
  while (table[entries].mTag) ++entries;
  std::vector<bool> copied(entries, false);  // texts this read has already put into a destination
  for (CRecord* r = GetFirst(); r; r = GetNext()) {
    STagEntry* e = table;
    while (e->mTag && !r->FieldEquals(0, e->mTag)) ++e;
    if (!e->mTag) continue;
    gDebug << "  FOUND Tag:" << e->mTag << DEBUG_ENDL;
    // A line holding only the tag counts as an empty value: 0 for the number types, "" for text.
    const char* value = r->mCount > 1 ? r->mFields[1] : "";
    if (e->mDest) {
      switch (e->mType) {
        case TAG_INT:
          *static_cast<int32_t*>(e->mDest) = cnum::ToInt(value);
          break;
        case TAG_FLOAT:
          *static_cast<float*>(e->mDest) = cnum::ToFloat(value);
          break;
        case TAG_DOUBLE:
          *static_cast<double*>(e->mDest) = cnum::ToDouble(value);
          break;
        case TAG_TEXT: {
          char*& dest = *static_cast<char**>(e->mDest);
          size_t index = static_cast<size_t>(e - table);
          // Only copies made by this read are freed; whatever dest held before is overwritten, so
          // a caller who owns it must free it first. When a tag stands on several lines, the last
          // value stays.
          if (copied[index]) delete[] dest;  // the copy an earlier line of this read made
          dest = CFileIO::StrDup(value);
          copied[index] = true;
          gDebug << "string=" << dest << DEBUG_ENDL;
          break;
        }
        default:
          break;
      }
    }
    // Also set when mDest is null, so such an entry just tests for the tag. Nothing here clears
    // the flag: strict reports on this read only if the table comes in with mFound false.
    e->mFound = true;
  }
  bool ok = true;
  if (strict) {
    for (STagEntry* e = table; e->mTag; ++e) {
      if (!e->mFound) {
        gDebug << "***** ERROR tag not found: " << e->mTag << DEBUG_ENDL;
        ok = false;
      }
    }
  }
  return ok;
}
