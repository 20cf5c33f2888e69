/*
 * Writes values to a log file that is opened when something is written and closed at the end of
 * the line. The value operators go through WriteValue, which takes the lock, calls Open and writes
 * only if that succeeds. Stream, level, file name and lock sit in the block that copies share,
 * while each copy has its own prefix stack. To get output, call SetFileOutput(true) before
 * SetFileName and raise the level above 0.
 */
#include "base/Debug.h"

#include <atomic>
#include <cstdio>
#include <locale>

#include "platform/paths.h"

CDebug gDebug;
CDebug gDebug2;

namespace {
std::atomic<bool> gFileOutput{false};
}

CDebug::CDebug() : mBlock(std::make_shared<CDebugParamBlock>()) {
  mBlock->mStream.imbue(std::locale::classic());
}

CDebug::~CDebug() = default;

void CDebug::SetFileOutput(bool on) { gFileOutput = on; }
bool CDebug::FileOutput() { return gFileOutput; }

void CDebug::SetFileName(const char* name) {
  // With file output off the name is dropped, not kept for later.
  if (!FileOutput()) return;
  std::lock_guard<std::recursive_mutex> lock(mBlock->mLock);
  mBlock->mFileName = name;
}

void CDebug::Enter(const char* function) {
  if (!FileOutput()) return;
  mPrefix.push_back(function);
}

void CDebug::Leave() {
  if (!FileOutput()) return;
  if (!mPrefix.empty()) mPrefix.pop_back();
}

bool CDebug::Open() {
  if (!FileOutput()) return false;
  CDebugParamBlock& b = *mBlock;
  std::lock_guard<std::recursive_mutex> lock(b.mLock);
  if (b.mDebugLevel == 0) {
    Close();
    return false;
  }
  if (!b.mOpen) {
    if (!b.mFileName) return false;  // no file named yet
    // Clears error flags that an earlier failed attempt may have left. Append mode matters because
    // the file is reopened for each line: plain output mode would empty it every time.
    b.mStream.clear();
    b.mStream.open(plat::ResolvePath(b.mFileName, plat::PathKind::File), std::ios::out | std::ios::app | std::ios::binary);
    b.mOpen = b.mStream.is_open() && b.mStream.good();
    if (!b.mOpen) std::printf("*** Error in CDebug::Open\n");
  }
  return b.mOpen;
}

void CDebug::Close() {
  CDebugParamBlock& b = *mBlock;
  std::lock_guard<std::recursive_mutex> lock(b.mLock);
  if (b.mOpen) b.mStream.close();
  b.mOpen = false;
}

void CDebug::WritePrefix() {
  if (!FileOutput()) return;
  std::lock_guard<std::recursive_mutex> lock(mBlock->mLock);
  if (mBlock->mOpen && !mPrefix.empty()) {
    // Only the innermost name is written: after Enter("A") and Enter("B") the prefix is "B ".
    const char* p = mPrefix.back();
    mBlock->mStream << (p ? p : "(NULL)") << ' ';
  }
}

bool CDebug::IsActive() const { return mBlock->mDebugLevel != 0; }

int32_t CDebug::Level() const { return mBlock->mDebugLevel; }

template <class V>
CDebug CDebug::WriteValue(const V& v) {
  // Open locks the same mutex again on this thread, so the mutex has to be recursive. The lock
  // covers one value, not a whole chain of them.
  std::lock_guard<std::recursive_mutex> lock(mBlock->mLock);
  if (Open()) mBlock->mStream << v;
  return *this;
}

CDebug CDebug::WriteLineStart(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(mBlock->mLock);
  // Open has to come before WritePrefix, which writes nothing while mOpen is false.
  if (Open()) {
    if (text) {
      WritePrefix();
      mBlock->mStream << text;
    } else {
      mBlock->mStream << "(NULL)";
    }
  }
  return *this;
}

// Streaming a null char pointer is undefined, so a marker text takes its place.
CDebug CDebug::operator<<(const char* text) { return WriteValue(text ? text : "(NULL)"); }
CDebug CDebug::operator<<(char* text) { return WriteValue(text ? static_cast<const char*>(text) : "(NULL)"); }
CDebug CDebug::operator<<(char c) { return WriteValue(c); }
CDebug CDebug::operator<<(int32_t v) { return WriteValue(v); }
CDebug CDebug::operator<<(uint32_t v) { return WriteValue(v); }
CDebug CDebug::operator<<(int16_t v) { return WriteValue(v); }
CDebug CDebug::operator<<(uint16_t v) { return WriteValue(v); }
CDebug CDebug::operator<<(long v) { return WriteValue(v); }
CDebug CDebug::operator<<(unsigned long v) { return WriteValue(v); }
CDebug CDebug::operator<<(long long v) { return WriteValue(v); }
CDebug CDebug::operator<<(unsigned long long v) { return WriteValue(v); }
CDebug CDebug::operator<<(bool v) { return WriteValue(v ? "true" : "false"); }
CDebug CDebug::operator<<(double v) { return WriteValue(v); }

CDebug CDebug::operator<<(EDebugManip m) {
  CDebugParamBlock& b = *mBlock;
  std::lock_guard<std::recursive_mutex> lock(b.mLock);
  switch (m) {
    case DEBUG_ENDL:
      if (Open()) {
        b.mStream << '\n';
        b.mStream.flush();
        Close();
      }
      break;
    case DEBUG_HEX:
      // flags() replaces all format flags, and they outlast the closing of the file: 255 is
      // written as ff through every copy of this log until DEBUG_DEC. If the file cannot be
      // opened, the request has no effect.
      if (Open()) b.mStream.flags(std::ios::hex);
      break;
    case DEBUG_DEC:
      if (Open()) b.mStream.flags(std::ios::dec);
      break;
    case DEBUG_CLOSE:
      Close();
      break;
    case DEBUG_LEVEL_UP:
      ++b.mDebugLevel;
      break;
    case DEBUG_LEVEL_DOWN:
      // Stops at 0 because Open and IsActive compare with 0 only: a negative level would count as
      // switched on.
      if (b.mDebugLevel > 0) --b.mDebugLevel;
      break;
    case DEBUG_PREFIX:
      if (Open()) WritePrefix();
      break;
  }
  return *this;
}
