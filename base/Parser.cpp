/*
 * Cuts a buffered line into tokens or fields and lists files by wildcard. SetLine or ReadLine
 * fills the line buffer and puts the cursor at its start; GetToken then moves the cursor along and
 * builds its result in a second buffer, which the next call overwrites. SplitTokens works through
 * the same line buffer and so replaces the current line, while SplitLine cuts a copy and leaves
 * line and cursor alone. Token arrays own each text separately and field arrays share one buffer,
 * hence the two release functions.
 */
#include "base/Parser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/CNumbers.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

namespace {

bool IsLineEnd(char c) { return c == 0 || c == '\n' || c == '\r'; }

}  // namespace

CParser::CParser() : mCursor(mLine) {
  mLine[0] = 0;
  mToken[0] = 0;
}

CParser::~CParser() = default;

bool CParser::SkipSeparators(char*& cursor) {
  while (*cursor == ' ' || *cursor == '\t' || *cursor == ';') ++cursor;
  return IsLineEnd(*cursor);
}

bool CParser::IsTerminator(char c) { return c == 0 || c == '\n' || c == '\r' || c == '"'; }

char* CParser::GetToken(bool escape, bool* quoted) {
  mToken[0] = 0;
  if (SkipSeparators(mCursor)) return mToken;
  int n = 0;
  if (*mCursor == '"') {
    if (quoted) *quoted = true;
    ++mCursor;
    int examined = 0;
    // A line holds at most 1023 characters and the opening quote is one of them, so 1022 steps
    // cover all that can follow.
    while (!IsTerminator(*mCursor) && examined < kLineSize - 2) {
      ++examined;
      char c = *mCursor;
      if (escape && c == '\\') {
        // Taking two characters here would carry the cursor past the end of the line.
        if (IsLineEnd(mCursor[1])) {  // a backslash at the line end ends the token
          ++mCursor;
          break;
        }
        c = mCursor[1];
        mCursor += 2;
      } else {
        ++mCursor;
      }
      if (n < kLineSize - 1) mToken[n++] = c;
    }
    if (*mCursor == '"') ++mCursor;
  } else {
    if (quoted) *quoted = false;
    while (*mCursor != ' ' && *mCursor != '\t' && !IsLineEnd(*mCursor) && n < kLineSize - 1)
      mToken[n++] = *mCursor++;
  }
  mToken[n] = 0;
  return mToken;
}

void CParser::SetLine(const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > kLineSize - 1) n = kLineSize - 1;
  if (n) std::memcpy(mLine, text, n);
  mLine[n] = 0;
  mCursor = mLine;
}

bool CParser::ReadLine(int32_t* outLength) {
  int n = 0;
  bool any = false;
  for (;;) {
    int c = ReadChar();
    if (c == EOF) break;
    any = true;
    if (c == 0 || c == '\n') break;
    // A CR may be the first half of CR LF: a following LF is swallowed, anything else is pushed
    // back as the start of the next line.
    if (c == '\r') {
      int next = ReadChar();
      if (next != '\n' && next != EOF) std::ungetc(next, mStream);
      break;
    }
    // Line ends are tested before this, so 1023 characters followed by LF make one piece, with no
    // empty piece after it.
    if (n == kLineSize - 1) {  // full: this character begins the next piece
      std::ungetc(c, mStream);
      break;
    }
    mLine[n++] = static_cast<char>(c);
  }
  mLine[n] = 0;
  mCursor = mLine;
  if (outLength) *outLength = n;
  return any;
}

// Runs the real GetToken and puts the cursor back afterwards; the token buffer is overwritten on
// the way.
int32_t CParser::CountTokens(bool escape) {
  char* saved = mCursor;
  int32_t count = 0;
  for (;;) {
    if (SkipSeparators(mCursor)) break;
    bool quoted = false;
    char* token = GetToken(escape, &quoted);
    if (!quoted && token[0] == '#') break;
    ++count;
  }
  mCursor = saved;
  return count;
}

// Two passes over the same line: the first counts, so that the array can be sized, the second
// copies each token before the next GetToken reuses its buffer.
char** CParser::SplitTokens(const char* text, bool escape) {
  if (!text || !*text) return nullptr;
  SetLine(text);
  int count = 0;
  while (GetToken(escape)[0] != 0) ++count;
  SetLine(text);
  char** tokens = new char*[static_cast<size_t>(count) + 1];
  for (int i = 0; i < count; ++i) tokens[i] = StrDup(GetToken(escape));
  tokens[count] = nullptr;
  return tokens;
}

void CParser::FreeTokens(char** tokens) {
  if (!tokens) return;
  for (char** p = tokens; *p; ++p) delete[] *p;
  delete[] tokens;
}

// With separator ';' the text a;;b counts 3 fields: its copy becomes a, zero, zero, b, and the
// entries point at offsets 0, 2 and 3, the middle one empty.
char** CParser::SplitLine(const char* text, char separator, int32_t* outCount) {
  if (!text) text = mLine;
  if (outCount) *outCount = 0;
  if (!*text) return nullptr;
  size_t len = std::strlen(text);
  int32_t count = 1;
  for (size_t i = 0; i < len; ++i)
    if (text[i] == separator) ++count;
  char* buffer = new char[len + 1];
  std::memcpy(buffer, text, len + 1);
  char** fields = new char*[static_cast<size_t>(count) + 1];
  int32_t k = 0;
  fields[k++] = buffer;
  for (size_t i = 0; i < len; ++i) {
    if (buffer[i] == separator) {
      buffer[i] = 0;
      fields[k++] = buffer + i + 1;
    }
  }
  fields[k] = nullptr;
  if (outCount) *outCount = count;
  return fields;
}

void CParser::FreeSplit(char** fields) {
  if (!fields) return;
  // The first field starts at the beginning of the shared buffer, so this releases all the texts.
  delete[] fields[0];
  delete[] fields;
}

char* CParser::StrDup(const char* text) {
  return CFileIO::StrDup(text ? text : "");
}

char** GetFileList(const char* pattern, int32_t* outCount) {
  std::vector<std::string> names;
  if (pattern) {
    std::string p(pattern);
    size_t slash = p.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string(".") : p.substr(0, slash);
    // A pattern such as /x has its only slash in front, which leaves nothing before it: the folder
    // is the root.
    if (folder.empty()) folder = "/";
    std::string mask = slash == std::string::npos ? p : p.substr(slash + 1);
    // As on the original system, "x.*" also matches "x" (so "*.*" matches every name).
    std::string bare = mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0
                           ? mask.substr(0, mask.size() - 2)
                           : std::string();
    std::vector<std::string> listed;
    plat::ListFolder(plat::ResolvePath(folder, plat::PathKind::Folder), &listed);
    for (const std::string& name : listed)
      if (plat::MatchesNoCase(mask, name) || (!bare.empty() && plat::MatchesNoCase(bare, name)))
        names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  char** list = new char*[names.size() + 1];
  for (size_t i = 0; i < names.size(); ++i) list[i] = CFileIO::StrDup(names[i].c_str());
  list[names.size()] = nullptr;
  if (outCount) *outCount = static_cast<int32_t>(names.size());
  return list;
}

int32_t StringToInt(const char* text) { return cnum::ToInt(text); }
int32_t StringToInt(const std::string& text) { return cnum::ToInt(text.c_str()); }
