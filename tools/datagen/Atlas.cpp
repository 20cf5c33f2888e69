// Where each widget picture lies in the interface tableaus. "TabMino" is the big interface
// picture (1024 x 1024): icons in three states in its upper part, the sign thumbnails from (25, 410),
// the pen marker at (712, 427)-(776, 487) and sign cells 135 to 142 at the bottom, where the
// program expects them. "TabUI" (1024 x 512) holds the small widgets: check and radio boxes,
// arrows, knobs, handles, text field backgrounds, the compass ring and the brand picture.
#include "tools/datagen/DataGen.h"

#include "tools/datagen/Pictures.h"

namespace datagen {

const std::vector<std::string>& IconNames() {
  static const std::vector<std::string> names = {
      // top bar
      "tool", "legend", "album", "scenes", "search", "grad", "flight", "options", "sat", "phys", "pol",
      "relief", "print", "photo", "help",
      // toolbox and tool menu
      "pointer", "pen", "draw", "fill", "line", "poly", "palette", "text", "sign", "measure", "trash",
      "rotright", "rotleft", "smaller", "larger",
      // navigation
      "north", "untilt",
      // whiteboard panel
      "zoommode", "move", "turn", "tilt", "world", "back", "menu", "close", "sortpage", "sortalpha",
      "undo", "newline", "maps", "docoff", "transp", "scroll", "view"};
  return names;
}

namespace {

std::map<std::string, SAtlasEntry> BuildAtlas() {
  std::map<std::string, SAtlasEntry> a;
  // Icons: 40 x 40, three states side by side (120 x 40), eight to a row, rows 44 pixels apart.
  int i = 0;
  for (const std::string& n : IconNames()) {
    const int col = i % 8, row = i / 8;
    for (int s = 0; s < 3; ++s) {
      const int x = col * 126 + s * 42, y = 2 + row * 44;
      a["icon." + n + "." + std::to_string(s)] = {"TabMino", {x, y, x + 40, y + 40}};
    }
    ++i;
  }
  auto put3 = [&](const std::string& key, int x, int y, int w, int h, int gap) {
    for (int s = 0; s < 3; ++s)
      a[key + "." + std::to_string(s)] = {"TabUI", {x + s * (w + gap), y, x + s * (w + gap) + w, y + h}};
  };
  put3("check", 2, 2, 18, 18, 2);
  put3("radio", 70, 2, 18, 18, 2);
  put3("close", 140, 2, 20, 20, 2);
  put3("arrow.left", 2, 30, 28, 28, 2);
  put3("arrow.right", 96, 30, 28, 28, 2);
  put3("arrow.up", 190, 30, 28, 28, 2);
  put3("arrow.down", 284, 30, 28, 28, 2);
  put3("knob.v", 380, 2, 30, 16, 2);
  put3("knob.h", 480, 2, 16, 26, 2);
  put3("drop", 540, 2, 14, 14, 2);
  put3("bullet", 600, 2, 16, 16, 2);
  put3("colorsel", 660, 2, 24, 24, 2);
  put3("handle.100", 2, 64, 100, 18, 2);
  put3("handle.280", 2, 86, 280, 18, 2);
  put3("handle.240", 2, 108, 240, 18, 2);
  a["field.240.0"] = {"TabUI", {2, 130, 242, 154}};
  a["field.220.0"] = {"TabUI", {250, 130, 470, 154}};
  a["field.200.0"] = {"TabUI", {480, 130, 680, 154}};
  a["field.150.0"] = {"TabUI", {690, 130, 840, 154}};
  a["field.110.0"] = {"TabUI", {850, 130, 960, 154}};
  a["field.cursor"] = {"TabUI", {970, 130, 972, 148}};
  a["ring"] = {"TabUI", {2, 160, 122, 280}};
  a["ringgrab"] = {"TabUI", {130, 160, 250, 280}};  // fully transparent
  a["brand"] = {"TabUI", {260, 160, 388, 208}};
  a["cross"] = {"TabUI", {400, 160, 448, 208}};
  a["wbmove"] = {"TabUI", {460, 160, 740, 448}};  // the whiteboard turn field, 280 x 288
  a["start"] = {"TabStart", {0, 0, 512, 256}};
  a["end"] = {"TabEnd", {0, 0, 512, 256}};
  return a;
}

}  // namespace

const std::map<std::string, SAtlasEntry>& InterfaceAtlas() {
  static const std::map<std::string, SAtlasEntry> atlas = BuildAtlas();
  return atlas;
}

const SAtlasEntry& AtlasRect(const std::string& key) {
  const auto& a = InterfaceAtlas();
  auto it = a.find(key);
  if (it == a.end()) throw SDataGenError("no interface picture " + key);
  return it->second;
}

}  // namespace datagen
