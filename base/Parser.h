// The line tokenizer and its tools.
//
// A line holds at most 1023 characters. Tokens are separated by blanks, TABs and ';'; a token that
// begins with a double quote runs to the closing quote (in escape mode a backslash takes the next
// character literally). Arrays and texts returned are allocated with new[]; free them with
// FreeTokens, FreeSplit or delete[] as stated.
#pragma once
#include <cstdint>
#include <string>

#include "base/FileIO.h"

class CParser : public CFileIOSource {
 public:
  static constexpr int kLineSize = 1024;

  CParser();
  virtual ~CParser();

  // Moves the cursor over blanks, TABs and ';'; true when it then stands at the line end.
  virtual bool SkipSeparators(char*& cursor);
  // Zero, LF, CR and the double quote.
  virtual bool IsTerminator(char c);
  // The next token of the line (the token buffer); an empty text when the line has no more tokens.
  virtual char* GetToken(bool escape, bool* quoted = nullptr);

  // Copies the text (cut to 1023 characters) into the line; the cursor goes to its start.
  void SetLine(const char* text);
  // Reads the next line of the open file. Line ends are CR LF, LF, CR or a zero byte; a longer line
  // is read in pieces of 1023 characters. True when a line was read, also a last line without a line
  // end; false at the end of the file.
  bool ReadLine(int32_t* outLength = nullptr);
  // Tokens from the cursor to the line end or to an unquoted token beginning with '#', as GetToken
  // in that escape mode returns them; the cursor does not move.
  int32_t CountTokens(bool escape = false);

  // New null-terminated array of new texts (free with FreeTokens); null for an empty text.
  char** SplitTokens(const char* text, bool escape);
  static void FreeTokens(char** tokens);
  // The fields of the text (null: the current line) split at every separator, empty fields
  // included; one buffer holds them all. Null and count 0 for an empty text. Free with FreeSplit.
  char** SplitLine(const char* text, char separator, int32_t* outCount);
  static void FreeSplit(char** fields);
  static char* StrDup(const char* text);

  const char* Line() const { return mLine; }
  char* Cursor() const { return mCursor; }

 protected:
  char mLine[kLineSize];
  char mToken[kLineSize];
  char* mCursor;
};

class CParserExt : public CParser {};

// Names (without folder) of the files and folders matching a wildcard path ("dir\\szene_*.xml"),
// compared without case and sorted by name, as a null-terminated array (free with
// CParser::FreeTokens); an array holding only null when nothing matches. outCount may be null.
char** GetFileList(const char* pattern, int32_t* outCount);

// Makes the program's folder the current folder.
void SetCurrentDirToProgramDir();

// The integer read from the start of the text; 0 when it does not begin with a number.
int32_t StringToInt(const char* text);
int32_t StringToInt(const std::string& text);
