/*
 * Turns the start words into print-mode settings. ParseArgs looks for the first "-print", has
 * PrintSize check the two sizes, and fills in the file and sizes only after all three values have
 * passed. CommandLineIs is a separate exact comparison.
 */
#include "app/CommandLine.h"

#include <cstddef>

#include "globe/GlobalContext.h"

namespace {

// A size of the print picture: decimal digits only, 1 to kMaxPrintSize; -1 otherwise.
int PrintSize(const std::string& word) {
  // At most five digits keep value at 99999 or below, so the int cannot overflow before the limit
  // is tested at the end. "00800" gives 800, but "000800" is refused for its length.
  if (word.empty() || word.size() > 5) return -1;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kMaxPrintSize ? value : -1;
}

}  // namespace

bool CommandLineIs(const std::vector<std::string>& words, const char* word) {
  return words.size() == 1 && words[0] == word;
}

bool SGlobalArgs::ParseArgs(CGlobalContext& context, const std::vector<std::string>& words, std::string* error) {
  // Cleared first, so every early return leaves print mode off.
  context.mPrintGL = false;
  size_t at = 0;
  while (at < words.size() && words[at] != "-print") ++at;
  if (at == words.size()) return true;

  const char kUsage[] = "Fehler in der Befehlszeile: -print erwartet einen Dateinamen, eine Breite und eine H\xF6he";
  // Everything after "-print" counts: "-print bild 800 600" gives 4 - 0 - 1 = 3, while one more
  // word behind it gives 4 and is refused. Words in front are not counted.
  const size_t values = words.size() - at - 1;
  if (values != 3 || words[at + 1].empty()) {
    if (error) *error = std::string(kUsage) + " (Beispiel: -print bild 800 600).";
    return false;
  }
  const int width = PrintSize(words[at + 2]);
  const int height = PrintSize(words[at + 3]);
  if (width < 0 || height < 0) {
    // If both sizes are wrong, only the width is named. The quote opened here is closed by the
    // message text below.
    const std::string what = width < 0 ? "Breite \"" + words[at + 2] : "H\xF6he \"" + words[at + 3];
    if (error) {
      *error = "Fehler in der Befehlszeile: die " + what + "\" nach -print ist keine Zahl von 1 bis " +
               std::to_string(kMaxPrintSize) + ".";
    }
    return false;
  }
  context.mPrintGL = true;
  context.mPrintFile = words[at + 1];
  context.mPrintWidth = width;
  context.mPrintHeight = height;
  return true;
}
