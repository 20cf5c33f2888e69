// Table files: CDatabase (one record per line, the fields are the line's tokens) and CDatabase2 (one
// record per line, the fields are the line split at a separator character, optionally inside a
// window of a larger file), and the tag reader that fills a table of typed values.
#pragma once
#include <cstdint>

#include "base/FileIO.h"
#include "base/List.h"
#include "base/Parser.h"

// One line of a CDatabase file.
class CDatabaseRecord {
 public:
  CDatabaseRecord() = default;
  ~CDatabaseRecord();
  CDatabaseRecord(const CDatabaseRecord&) = delete;
  CDatabaseRecord& operator=(const CDatabaseRecord&) = delete;

  // "%d" / "%lf" of a field (in the "C" locale); 0 for an empty or missing field.
  int32_t GetInt(int32_t index) const;
  double GetDouble(int32_t index) const;

  char** mFields = nullptr;  // mCount new texts
  CDatabaseRecord* mNext = nullptr;
  CDatabaseRecord* mPrev = nullptr;
  int32_t mCount = 0;
  // Per field: bit 2 when the token was quoted; bit 4 when it began right where the token before it
  // ended, with no separator between ("a""b" gives two quoted fields, the second with bit 4).
  unsigned char* mFlags = nullptr;
};

class CDatabase : public CParser {
 public:
  CDatabase();
  ~CDatabase() override;

  // Appends one record per line that holds tokens; '#' starts a comment, a line beginning "#$"
  // ends the file. Returns the number of records (those of an earlier read stay in front).
  int32_t ReadDynamic(const char* name, bool escape);
  CDatabaseRecord* GetFirst();
  CDatabaseRecord* GetNext();

  int32_t mCount = 0;
  CDatabaseRecord* mFirst = nullptr;
  CDatabaseRecord* mLast = nullptr;
  CDatabaseRecord* mCurrent = nullptr;
};

// One line of a CDatabase2 file: the fields made by CParser::SplitLine.
class CRecord : public CListElem<CRecord> {
 public:
  CRecord() = default;
  ~CRecord();
  CRecord(const CRecord&) = delete;
  CRecord& operator=(const CRecord&) = delete;

  // True when the field exists and equals the text exactly.
  bool FieldEquals(int32_t index, const char* text) const;

  char** mFields = nullptr;
  int32_t mCount = 0;
};

enum ETagType : int32_t { TAG_INT = 0, TAG_FLOAT = 1, TAG_DOUBLE = 2, TAG_TEXT = 3 };

// One entry of the table that CDatabase2::ReadTags fills; the table ends with an entry whose tag is
// null. For TAG_TEXT the destination is a char* that receives a new text (delete[]).
struct STagEntry {
  const char* mTag;
  int32_t mType;
  void* mDest;
  bool mFound;
};

class CDatabase2 : public CList<CRecord> {
 public:
  CDatabase2() = default;

  // Replaces the records by the lines of the file, or of the window when one is set: lines that
  // begin inside the window are read whole. Empty lines and lines beginning with '*' give no
  // record. Returns the number of records; 0 when the file cannot be opened (records of an earlier
  // read then stay).
  int32_t Read(const char* name, char separator);
  // Reads the file and converts field 1 of every line whose field 0 is a tag of the table into
  // that entry's destination. False when no record was read, or, when strict, when a tag was
  // not found.
  bool ReadTags(const char* name, STagEntry* table, char separator, bool strict);

  void SetWindow(SFileReadInfo* window) { mWindow = window; }

  int32_t mReadCount = 0;
  SFileReadInfo* mWindow = nullptr;
  CFileIO mFile;
  bool mEnd = false;
};
