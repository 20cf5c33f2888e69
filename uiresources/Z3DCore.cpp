// The library state, number truncation and the report of fatal errors.
#include "uiresources/Z3DCore.h"

#include <cstdio>

namespace z3d {

// The state is built at the first call, so it can be used even while other global objects are
// still being initialised.
SLibState& Lib() {
  static SLibState state;
  return state;
}

SZ3DHostBlock& Host() {
  static SZ3DHostBlock fallback;
  SZ3DHostBlock* h = Lib().host;
  return h ? *h : fallback;
}

// Codes 9, 11 and 13 have no case and get the default words.
const char* ErrorOpening(int32_t code) {
  switch (code) {
    case 1: return "unknown keyword: ";
    case 2: return "unknown type: ";
    case 3: return "not defined: ";
    case 4: return "reference not found: ";
    case 5: return "wrong parameter count. ";
    case 6: return "unsupported language: ";
    case 7: return "unknown color name: ";
    case 8: return "double name tag: ";
    case 10: return "virtual functio undefined: ";
    case 12: return "Cannot read include file: ";
    default: return "unspecific error: ";
  }
}

std::string FormatErrorMessage(const CErrorMessage& e) {
  std::string text = ErrorOpening(e.mCode);
  text += e.mText;
  if (!e.mFile.empty()) text += " in file " + e.mFile;
  if (e.mLine != 0) text += " in line " + std::to_string(e.mLine);
  text += "\n";
  return text;
}

void ShowErrorMessage(const CErrorMessage& e) {
  const std::string text = FormatErrorMessage(e);
  SZ3DHostBlock* h = Lib().host;
  if (h && h->mErrorCallback) {
    // The text is a local string, so the callback must copy what it wants to keep.
    h->mErrorCallback(text.c_str());
  } else {
    std::fputs("CZ3DResource: ", stderr);
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace z3d
