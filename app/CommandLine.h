// The globe program's command line. On Linux it arrives as words (argv), which is what the
// tokenizer made of a Windows command line: a quoted file name with blanks stays one word.
#pragma once
#include <string>
#include <vector>

class CGlobalContext;

// The largest side of a print-mode picture: larger ones would need more memory than a frame is worth.
inline constexpr int kMaxPrintSize = 16384;

struct SGlobalArgs {
  // Print mode: "-print", then exactly three words: the picture file, its width and its height
  // (decimal, 1 to kMaxPrintSize). The context gets mPrintGL, mPrintFile, mPrintWidth and
  // mPrintHeight; without "-print" print mode is off. Other words have no effect. A "-print" with
  // too few or too many values, a value that is no number or a size outside 1 to kMaxPrintSize is
  // refused: false, print mode off, and *error holds the message for the user (Windows-1252).
  static bool ParseArgs(CGlobalContext& context, const std::vector<std::string>& words, std::string* error);
};

// True when the command line is exactly this one word ("-version", "-offline").
bool CommandLineIs(const std::vector<std::string>& words, const char* word);
