// The trace log stream.
//
// A log writes only while its level is above 0, file output is enabled for the process and it has a
// file name. Each line opens the file for appending and closes it again at DEBUG_ENDL, so what was
// written survives a crash. Output operators return a copy that shares the log's state, so a
// statement chains: gDebug << "text" << 12 << DEBUG_ENDL.
//
// File output is off by default (the globe program writes no log file whatever its level); a
// program whose log may write a file calls CDebug::SetFileOutput(true) once at start.
#pragma once
#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

enum EDebugManip {
  DEBUG_ENDL = 0,
  DEBUG_HEX = 1,
  DEBUG_DEC = 2,
  DEBUG_CLOSE = 3,
  DEBUG_LEVEL_UP = 4,
  DEBUG_LEVEL_DOWN = 5,
  DEBUG_PREFIX = 6,
};

// State shared by all copies of one log.
struct CDebugParamBlock {
  std::ofstream mStream;
  bool mOpen = false;
  std::atomic<int32_t> mDebugLevel{0};
  const char* mFileName = nullptr;
  std::recursive_mutex mLock;
};

class CDebug {
 public:
  CDebug();
  ~CDebug();
  CDebug(const CDebug&) = default;
  CDebug& operator=(const CDebug&) = default;

  // Process-wide switch for writing log files (off by default).
  static void SetFileOutput(bool on);
  static bool FileOutput();

  void SetFileName(const char* name);  // kept by pointer
  void Enter(const char* function);     // pushes a line prefix
  void Leave();                         // pops it
  bool Open();
  void Close();
  void WritePrefix();
  bool IsActive() const;
  int32_t Level() const;

  CDebug WriteLineStart(const char* text);

  CDebug operator<<(const char* text);
  CDebug operator<<(char* text);
  CDebug operator<<(char c);
  CDebug operator<<(int32_t v);
  CDebug operator<<(uint32_t v);
  CDebug operator<<(int16_t v);
  CDebug operator<<(uint16_t v);
  CDebug operator<<(long v);
  CDebug operator<<(unsigned long v);
  CDebug operator<<(long long v);
  CDebug operator<<(unsigned long long v);
  CDebug operator<<(bool v);
  CDebug operator<<(double v);
  CDebug operator<<(EDebugManip m);

 private:
  template <class V>
  CDebug WriteValue(const V& v);

  std::shared_ptr<CDebugParamBlock> mBlock;
  std::vector<const char*> mPrefix;
};

// The program's main log and its second log.
extern CDebug gDebug;
extern CDebug gDebug2;
