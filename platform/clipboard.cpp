/*
 * Moves text between the program's Windows-1252 strings and SDL's UTF-8 clipboard, giving up early
 * while SDL's video part is not started.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/text.h"

namespace plat {

bool SetClipboardText(const std::string& cp1252) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(Cp1252ToUtf8(cp1252).c_str()) == 0;
}

std::string GetClipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return std::string();
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::string();
  std::string text = Utf8ToCp1252(utf8);
  // SDL allocated this copy, so SDL's own free must release it.
  SDL_free(utf8);
  return text;
}

}  // namespace plat
