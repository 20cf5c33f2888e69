#include "platform/paths.h"

namespace plat {

std::string ResolvePath(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace plat
