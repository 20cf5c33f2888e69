// One entry of the scene list that the scene dialog shows.
#pragma once
#include <cstdint>
#include <string>

struct SSzeneFile {
  std::string mName;     // the scene's name
  std::string mPath;     // the full path of the scene file; empty for the publisher's scenes
  uint32_t mNumber = 0;  // the number the server gives
};
