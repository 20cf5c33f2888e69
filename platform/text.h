// Text encoding at the boundaries: the program's texts are Windows-1252 bytes; SDL, GTK, the desktop
// and the terminal speak UTF-8.
#pragma once
#include <string>

namespace plat {

// Windows-1252 to UTF-8. The five bytes that Windows-1252 leaves free (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control characters of the same number, so that every text comes back unchanged.
std::string Cp1252ToUtf8(const std::string& text);
// UTF-8 to Windows-1252; characters that Windows-1252 cannot hold and bytes that are no valid UTF-8
// become '?'.
std::string Utf8ToCp1252(const std::string& text);

}  // namespace plat
