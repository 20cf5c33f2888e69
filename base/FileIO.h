// File access through one buffered C stream, and static file, folder, text and path helpers.
//
// Names are the program's own ("Settings\\server.txt"); they are mapped onto the file system with
// plat::ResolvePath. Only regular files are opened for reading: a folder or a device is not a file.
// Every text or buffer a helper returns is allocated with new[] and freed by the caller with delete[].
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ios>

class CFileIO;

// A window on a stretch of a larger file (a picture or a table inside a cache file).
struct SFileReadInfo {
  CFileIO* mFile = nullptr;        // an open file, or null: the reader opens the named file itself
  int32_t mFilePos = 0;            // byte offset of the stretch
  int32_t mFileSize = 0;           // byte length of the stretch
  unsigned char* mBuffer = nullptr;  // reserved, null
};

class CFileIO {
 public:
  CFileIO();
  ~CFileIO();
  CFileIO(const CFileIO&) = delete;
  CFileIO& operator=(const CFileIO&) = delete;

  // Opens for reading ("rb" with the binary bit, else "r"); when already open for reading, rewinds
  // that stream instead and ignores the name.
  bool OpenReadMode(const char* name, std::ios_base::openmode mode);
  bool OpenFileRead(const char* name);  // OpenReadMode with the binary bit
  // Creates or empties the file ("wb" / "w").
  bool OpenWriteMode(const char* name, std::ios_base::openmode mode);
  bool OpenWrite(const char* name);
  // Opens an existing file for reading and writing ("rb+") at a byte offset.
  bool OpenUpdateAt(const char* name, long offset);
  // Opens for appending ("a+b"), or creates the file ("wb") when it does not exist.
  bool OpenAppend(const char* name);
  void Close();

  // Reads exactly n bytes: true only when all of them were read. When the file ends early the unread
  // rest of the buffer is zeroed; when the object is not open for reading the buffer is untouched.
  bool Read(void* buffer, size_t n);
  // A new buffer of n bytes filled from the stream; null when not open for reading, when n is
  // negative or more than the bytes left in the file, or when the read fails.
  unsigned char* ReadAlloc(long n);
  // Writes the bytes; true when every byte was written.
  bool Write(const void* buffer, size_t n);
  bool WriteString(const char* text);  // without its terminating zero
  bool PutChar(int byte);
  bool WriteCRLF();
  int ReadChar();  // the next byte, or EOF
  int Seek(long offset);       // from the start; 0 on success
  bool SetPos(long offset);    // from the start
  int SeekRel(long offset);    // from the current position
  long Tell();
  bool IsEof();
  bool NoError();

  // Helpers that use no state of the object.
  static long GetFileSize(const char* name);  // 0 when it cannot be opened
  static bool Exists(const char* name);
  // The whole file in a new buffer of size + 1 bytes with a terminating zero; null when the file
  // cannot be opened (or is larger than 2 GiB). outSize (may be null) receives the size.
  static char* ReadWholeFile(const char* name, int32_t* outSize);
  static char* ReadWholeFile(const char* name, int32_t& size) { return ReadWholeFile(name, &size); }
  static bool WriteFile(const char* name, const void* buffer, size_t n);
  static bool AppendToFile(const char* name, const void* buffer, size_t n);
  // Copies the whole file over the target (replacing it); true when the target holds every byte.
  static bool CopyFile(const char* source, const char* target);
  static bool CreateDir(const char* path);
  static bool IsDirectory(const char* path);

  static char* StrDup(const char* text);  // null for null
  static void ToLower(char* text);        // ASCII letters, in place
  static char* ToUpper(const char* text, char* buffer);  // returns buffer
  // First position where the pattern occurs, ASCII letters compared without case; null when none.
  static const char* FindNoCase(const char* text, const char* pattern);
  static char* FindNoCase(char* text, const char* pattern);
  // Behind the last backslash (or slash); the path itself when it has none.
  static const char* GetFileName(const char* path);
  static char* GetFileName(char* path);
  // New copy up to and including the last backslash (or slash); a copy of the whole path when none.
  static char* GetDirectory(const char* path);
  // Decimal text left-padded with '0' to the width, in a per-thread buffer the next call overwrites.
  static const char* ZeroPad(int32_t number, int32_t width);
  static char* ZeroPadTo(char* buffer, int32_t number, int32_t width);
  // New text: the path without the extension of its file name, then ext (which brings its own dot).
  static char* ChangeExtension(const char* path, const char* ext);
  static int32_t StrToInt(const char* text);  // "%d"; 0 for an empty text or no number
  // 1..6 for ".JPG", ".TIF", ".PNG", ".TGA", ".RAW", ".KMZ" (any case); 0 otherwise.
  static int32_t GetExtensionIndex(const char* name);

  FILE* mStream;
  bool mReadOpen;
  bool mWriteOpen;
};

// The file base of the tokenizer, the table readers and the picture readers.
class CFileIOSource : public CFileIO {
 public:
  using CFileIO::OpenFileRead;
  bool OpenFileRead(const char* name, std::ios_base::openmode mode) { return OpenReadMode(name, mode); }
  // A new stream opened with "rb" on a regular file, or null; the caller closes it.
  static FILE* OpenStream(const char* name);
};
