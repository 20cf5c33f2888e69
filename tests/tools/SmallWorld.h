// The small demo world of the tests: a region around Berlin, a few levels, made once from the
// packages' data for all test processes into the build folder and reused while its inputs are
// unchanged; a lock keeps parallel test processes from making it at the same time.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "tools/world/Generator.h"
#include "tools/world/WorldFormat.h"

// The generator options of the small world in the folder out.
inline world::GeneratorOptions SmallWorld(const std::string& out) {
  world::GeneratorOptions o;
  o.out = out;
  o.region = {12.6, 52.0, 14.4, 53.0};
  o.maxLevel = 5;
  o.baseWidth = 400;
  o.baseHeight = 200;
  o.documentSize = 128;
  o.threads = 4;
  o.quiet = true;
  return o;
}

// The folder of the small world, made when it is missing or out of date; empty, with the reason, on
// failure.
inline std::string CachedSmallWorld(std::string* error) {
  const std::string folder = std::string(TERRAX_TEST_BIN_DIR) + "/world-small";
  world::MakeFolders(TERRAX_TEST_BIN_DIR);
  const int lock = open((folder + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    *error = "cannot lock " + folder + ".lock";
    if (lock >= 0) close(lock);
    return std::string();
  }
  const world::GeneratorOptions o = SmallWorld(folder);
  std::string stamp;
  bool ok = world::ReadFile(folder + "/world.txt", &stamp) && stamp == world::InputStamp(o);
  if (!ok) ok = world::GenerateWorld(o, error);
  flock(lock, LOCK_UN);
  close(lock);
  return ok ? folder : std::string();
}
