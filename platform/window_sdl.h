// Inside platform/: the key translation of the SDL window backend (window_sdl.cpp).
#pragma once
#include <cstdint>

namespace plat {

// The virtual-key code of an SDL key code (SDL_Keycode), 0 for a key without one.
int VirtualKeyOfSdlKey(int32_t sdlKey);
// The control character a key press types with these modifiers (SDL_Keymod): Backspace 8, Tab 9,
// Enter 13, Escape 27, Ctrl+letter 1 to 26; 0 when it types none (printable characters come as
// text from the window system).
char ControlCharOfSdlKey(int32_t sdlKey, uint16_t sdlMod);

}  // namespace plat
