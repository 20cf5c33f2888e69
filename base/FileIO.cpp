/*
 * Wraps one C stream and adds static helpers for whole files, folders, ASCII text and paths. The
 * open calls close an earlier stream first, except that opening for reading while already readable
 * only rewinds. Two flags decide what is allowed: reading needs mReadOpen and writing needs
 * mWriteOpen, while seeking and the status calls need just a stream. The static file helpers use a
 * stream of their own and leave no file open behind them, apart from OpenStream, whose caller gets
 * the stream.
 */
#include "base/FileIO.h"

#include <climits>
#include <cstring>
#include <string>

#include "base/CNumbers.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

namespace {

// Opens a regular file of a program path; null for a folder, a device or a missing file.
FILE* OpenRegular(const char* name, const char* mode) {
  if (!name) return nullptr;
  return plat::FOpen(name, mode);
}

bool IsBinary(std::ios_base::openmode mode) { return (mode & std::ios_base::binary) != 0; }

// Only ASCII letters change, whatever the locale; bytes above 127 pass through as they are.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

CFileIO::CFileIO() : mStream(nullptr), mReadOpen(false), mWriteOpen(false) {}

CFileIO::~CFileIO() { Close(); }

bool CFileIO::OpenReadMode(const char* name, std::ios_base::openmode mode) {
  // OpenUpdateAt sets mReadOpen as well, so a read open after it rewinds the update stream, which
  // then stays writable.
  if (mReadOpen) {
    std::fseek(mStream, 0, SEEK_SET);
    return true;
  }
  Close();
  mStream = OpenRegular(name, IsBinary(mode) ? "rb" : "r");
  mReadOpen = mStream != nullptr;
  return mReadOpen;
}

bool CFileIO::OpenFileRead(const char* name) { return OpenReadMode(name, std::ios_base::binary); }

bool CFileIO::OpenWriteMode(const char* name, std::ios_base::openmode mode) {
  Close();
  if (!name) return false;
  mStream = OpenRegular(name, IsBinary(mode) ? "wb" : "w");
  mWriteOpen = mStream != nullptr;
  return mWriteOpen;
}

bool CFileIO::OpenWrite(const char* name) {
  return OpenWriteMode(name, std::ios_base::out | std::ios_base::binary);
}

bool CFileIO::OpenUpdateAt(const char* name, long offset) {
  Close();
  mStream = OpenRegular(name, "rb+");
  mWriteOpen = mStream != nullptr;
  if (mWriteOpen) {
    std::fseek(mStream, offset, SEEK_SET);
    // Both flags are set here, the one mode that allows reading and writing. C requires a seek or
    // flush when going from writing to reading, and a seek when going from reading to writing
    // unless the read met the end of the file.
    mReadOpen = true;
  }
  return mWriteOpen;
}

bool CFileIO::OpenAppend(const char* name) {
  Close();
  if (!name) return false;
  // Only mWriteOpen is set in either case, so Read refuses even though "a+b" could read. In append
  // mode each write goes to the end of the file, wherever Seek has moved the position.
  if (Exists(name)) {
    mStream = OpenRegular(name, "a+b");
  } else {
    mStream = OpenRegular(name, "wb");
  }
  mWriteOpen = mStream != nullptr;
  return mWriteOpen;
}

void CFileIO::Close() {
  if (mStream) std::fclose(mStream);
  // Clearing the pointer makes a repeated Close, such as the destructor's after an explicit one,
  // do nothing.
  mStream = nullptr;
  mReadOpen = false;
  mWriteOpen = false;
}

bool CFileIO::Read(void* buffer, size_t n) {
  if (!mReadOpen) return false;
  // Zero bytes succeed even at the end of the file, and the buffer is not looked at.
  if (n == 0) return true;
  size_t got = std::fread(buffer, 1, n, mStream);
  if (got < n) {
    // With 8 bytes wanted and 5 left, bytes 5 to 7 become zero and the result is false.
    std::memset(static_cast<unsigned char*>(buffer) + got, 0, n - got);
    return false;
  }
  return true;
}

unsigned char* CFileIO::ReadAlloc(long n) {
  if (!mReadOpen || n < 0) return nullptr;
  long pos = std::ftell(mStream);
  const long long size = plat::StreamFileSize(mStream);
  if (pos < 0 || size < 0) return nullptr;
  // Checked before the allocation, so a damaged length read from a file cannot ask for a huge
  // buffer. In a file of 100 bytes at position 90, 10 is accepted and 11 is not.
  if (n > size - pos) return nullptr;
  unsigned char* buf = new unsigned char[static_cast<size_t>(n) + 1];
  if (!Read(buf, static_cast<size_t>(n))) {
    delete[] buf;
    return nullptr;
  }
  // The extra byte lets the caller treat the data as text. With n of 0 the result is a buffer
  // holding only this zero, not null.
  buf[n] = 0;
  return buf;
}

bool CFileIO::Write(const void* buffer, size_t n) {
  if (!mWriteOpen) return false;
  // Stands before the null check, so an empty write with a null buffer succeeds.
  if (n == 0) return true;
  if (!buffer) return false;
  return std::fwrite(buffer, 1, n, mStream) == n;
}

bool CFileIO::WriteString(const char* text) { return text ? Write(text, std::strlen(text)) : false; }

bool CFileIO::PutChar(int byte) {
  if (!mWriteOpen) return false;
  return std::fputc(byte, mStream) != EOF;
}

bool CFileIO::WriteCRLF() { return Write("\r\n", 2); }

int CFileIO::ReadChar() { return mReadOpen ? std::fgetc(mStream) : EOF; }

int CFileIO::Seek(long offset) { return mStream ? std::fseek(mStream, offset, SEEK_SET) : -1; }

bool CFileIO::SetPos(long offset) { return Seek(offset) == 0; }

int CFileIO::SeekRel(long offset) { return mStream ? std::fseek(mStream, offset, SEEK_CUR) : -1; }

long CFileIO::Tell() { return mStream ? std::ftell(mStream) : -1; }

// True only after a read has tried to go past the end; having read exactly the last byte is not
// enough. Without a stream it is true, so a loop that reads until the end stops.
bool CFileIO::IsEof() { return mStream ? std::feof(mStream) != 0 : true; }

bool CFileIO::NoError() { return mStream ? std::ferror(mStream) == 0 : false; }

long CFileIO::GetFileSize(const char* name) {
  FILE* f = OpenRegular(name, "rb");
  if (!f) return 0;
  const long long size = plat::StreamFileSize(f);
  std::fclose(f);
  // An empty file and one that cannot be opened both give 0; Exists tells them apart.
  return size > 0 ? static_cast<long>(size) : 0;
}

bool CFileIO::Exists(const char* name) {
  FILE* f = OpenRegular(name, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

char* CFileIO::ReadWholeFile(const char* name, int32_t* outSize) {
  if (outSize) *outSize = 0;
  FILE* f = OpenRegular(name, "rb");
  if (!f) return nullptr;
  const long long length = plat::StreamFileSize(f);
  // Keeps the length within the int32_t of outSize.
  if (length < 0 || length >= INT32_MAX) {
    std::fclose(f);
    return nullptr;
  }
  size_t size = static_cast<size_t>(length);
  char* buf = new char[size + 1];
  size_t got = size ? std::fread(buf, 1, size, f) : 0;
  std::fclose(f);
  // The zero and the reported size follow the bytes really read, so a short read leaves no unset
  // bytes inside the reported range. An empty file gives a one-byte buffer, not null.
  buf[got] = 0;
  if (outSize) *outSize = static_cast<int32_t>(got);
  return buf;
}

bool CFileIO::WriteFile(const char* name, const void* buffer, size_t n) {
  CFileIO f;
  if (!f.OpenWrite(name)) return false;
  bool ok = f.Write(buffer, n);
  f.Close();
  return ok;
}

bool CFileIO::AppendToFile(const char* name, const void* buffer, size_t n) {
  // Refused before opening, so a null buffer does not create the file.
  if (!buffer) return false;
  CFileIO f;
  bool opened = Exists(name) ? f.OpenAppend(name) : f.OpenWrite(name);
  if (!opened) return false;
  bool ok = f.Write(buffer, n);
  f.Close();
  return ok;
}

bool CFileIO::CopyFile(const char* source, const char* target) {
  int32_t size = 0;
  char* buf = ReadWholeFile(source, &size);
  // The source is read completely before the target is opened, so an unreadable source leaves the
  // target as it was. An empty source goes on and produces an empty target.
  if (!buf) return false;
  const bool ok = WriteFile(target, buf, static_cast<size_t>(size));
  delete[] buf;
  return ok;
}

bool CFileIO::CreateDir(const char* path) {
  if (!path) return false;
  return plat::MakeFolder(plat::ResolvePath(path, plat::PathKind::Folder));
}

bool CFileIO::IsDirectory(const char* path) {
  if (!path) return false;
  return plat::GetFileType(plat::ResolvePath(path, plat::PathKind::Folder)) == plat::FileType::Folder;
}

char* CFileIO::StrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  char* s = new char[n + 1];
  std::memcpy(s, text, n + 1);
  return s;
}

void CFileIO::ToLower(char* text) {
  if (!text) return;
  for (; *text; ++text) *text = Lower(*text);
}

// The buffer needs room for the text and its zero. It may be the text itself, since each character
// is read before its place is written.
char* CFileIO::ToUpper(const char* text, char* buffer) {
  if (!buffer) return nullptr;
  char* out = buffer;
  if (text)
    for (; *text; ++text) *out++ = Upper(*text);
  *out = 0;
  return buffer;
}

// Tries every start position in turn: "tga" is found in "Map.TGA" at offset 4. An empty pattern
// matches at the first character, but an empty text gives null because the loop never runs.
const char* CFileIO::FindNoCase(const char* text, const char* pattern) {
  if (!text || !pattern) return nullptr;
  size_t plen = std::strlen(pattern);
  for (const char* start = text; *start; ++start) {
    size_t i = 0;
    while (i < plen && start[i] && Upper(start[i]) == Upper(pattern[i])) ++i;
    if (i == plen) return start;
    if (!start[i]) break;  // the rest of the text is shorter than the pattern
  }
  return nullptr;
}

char* CFileIO::FindNoCase(char* text, const char* pattern) {
  return const_cast<char*>(FindNoCase(static_cast<const char*>(text), pattern));
}

const char* CFileIO::GetFileName(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (IsSeparator(*p)) name = p + 1;
  return name;
}

char* CFileIO::GetFileName(char* path) {
  return const_cast<char*>(GetFileName(static_cast<const char*>(path)));
}

char* CFileIO::GetDirectory(const char* path) {
  if (!path) return nullptr;
  const char* name = GetFileName(path);
  if (name == path) return StrDup(path);
  // The length includes the separator: for "Settings\server.txt" the name starts at offset 9, so
  // "Settings\" is copied.
  size_t n = static_cast<size_t>(name - path);
  char* s = new char[n + 1];
  std::memcpy(s, path, n);
  s[n] = 0;
  return s;
}

const char* CFileIO::ZeroPad(int32_t number, int32_t width) {
  thread_local std::string buffer;
  std::string digits = std::to_string(number);
  // 7 with width 3 gives "007"; 1234 with width 3 stays whole, as nothing is ever cut.
  if (width > 0 && digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  buffer = digits;
  return buffer.c_str();
}

char* CFileIO::ZeroPadTo(char* buffer, int32_t number, int32_t width) {
  if (!buffer) return nullptr;
  const char* s = ZeroPad(number, width);
  // The buffer must hold the larger of the width and the digits, plus the zero.
  std::memcpy(buffer, s, std::strlen(s) + 1);
  return buffer;
}

char* CFileIO::ChangeExtension(const char* path, const char* ext) {
  if (!path) return nullptr;
  std::string s(path);
  // The dot is searched in the file name only, so "a.b\c" with ".txt" becomes "a.b\c.txt" and the
  // folder keeps its dot.
  const char* name = GetFileName(path);
  const char* dot = std::strrchr(name, '.');
  if (dot) s.resize(static_cast<size_t>(dot - path));
  if (ext) s += ext;
  return StrDup(s.c_str());
}

int32_t CFileIO::StrToInt(const char* text) { return cnum::ToInt(text); }

int32_t CFileIO::GetExtensionIndex(const char* name) {
  static const char* const kExtensions[] = {".JPG", ".TIF", ".PNG", ".TGA", ".RAW", ".KMZ"};
  if (!name) return 0;
  size_t n = std::strlen(name);
  for (int32_t i = 0; i < 6; ++i) {
    size_t e = std::strlen(kExtensions[i]);
    // Skips extensions longer than the name, which would make n - e wrap around below. For
    // "map.tga" the comparison starts at 7 - 4 = 3, and the match at i = 3 returns 4.
    if (n < e) continue;
    size_t k = 0;
    while (k < e && Upper(name[n - e + k]) == kExtensions[i][k]) ++k;
    if (k == e) return i + 1;
  }
  return 0;
}

FILE* CFileIOSource::OpenStream(const char* name) { return OpenRegular(name, "rb"); }
