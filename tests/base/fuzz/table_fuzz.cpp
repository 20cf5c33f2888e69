// Feeds arbitrary bytes as a table file to the tokenizer and both table readers.
// Byte 0 chooses the separator and the escape mode, bytes 1-2 a window; the rest is the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/Database.h"
#include "base/Parser.h"

namespace {

// The memory file is created on the first call and its descriptor is left open for the life of the
// process, since the /proc path leads to it only while it is open. An empty path means that
// memfd_create failed.
const std::string& FilePath() {
  static const std::string path = [] {
    int fd = memfd_create("table", 0);
    return fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : std::string();
  }();
  return path;
}

bool Store(const uint8_t* data, size_t size) {
  // Mode "wb" truncates, so a short input is not followed by bytes of a longer one before it.
  FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // fclose runs even after a short write, and its result counts because buffered bytes may fail
  // only there.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || FilePath().empty()) return 0;
  const uint8_t mode = data[0];
  const char separators[] = {'\t', ';', ' ', ','};
  // Mode 13 is 8 + 4 + 1: index 1 gives ';', with escape and window both on.
  const char separator = separators[mode & 3];
  const bool escape = (mode & 4) != 0;
  const bool windowed = (mode & 8) != 0;
  SFileReadInfo window;
  window.mFilePos = data[1];
  window.mFileSize = data[2];
  if (!Store(data + 3, size - 3)) return 0;
  const char* name = FilePath().c_str();

  CDatabase db;
  db.ReadDynamic(name, escape);
  for (CDatabaseRecord* r = db.GetFirst(); r; r = db.GetNext()) {
    r->GetInt(0);
    r->GetDouble(r->mCount - 1);
  }

  CDatabase2 table;
  if (windowed) table.SetWindow(&window);
  table.Read(name, separator);
  for (CRecord* r = table.GetFirst(); r; r = table.GetNext()) r->FieldEquals(0, "FILE");

  int32_t number = 0;
  float f = 0;
  double d = 0;
  char* text = nullptr;
  STagEntry tags[] = {{"n", TAG_INT, &number, false}, {"f", TAG_FLOAT, &f, false},
                      {"d", TAG_DOUBLE, &d, false},   {"t", TAG_TEXT, &text, false},
                      {nullptr, 0, nullptr, false}};
  table.ReadTags(name, tags, separator, true);
  delete[] text;

  // The parser takes zero-terminated text and the raw input has no closing zero, so it is copied.
  std::string line(reinterpret_cast<const char*>(data + 3), size - 3);
  CParserExt parser;
  CParser::FreeTokens(parser.SplitTokens(line.c_str(), escape));
  int32_t count = 0;
  CParser::FreeSplit(parser.SplitLine(line.c_str(), separator, &count));
  parser.SetLine(line.c_str());
  parser.CountTokens(escape);
  return 0;
}
