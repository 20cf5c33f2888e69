// The desktop clipboard through SDL. Texts are Windows-1252. The window system (SDL's video part)
// must be up, as it is once the program's window exists; on X11 the text is served to other
// programs while the window thread takes its messages.
#pragma once
#include <string>

namespace plat {

// False when the window system is not up or refuses the text.
bool SetClipboardText(const std::string& cp1252);
// The clipboard's text, empty when there is none.
std::string GetClipboardText();

}  // namespace plat
