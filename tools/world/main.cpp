// terraxworld: makes the demo world of the fake content server from the Debian packages'
// data. "--check" only tells whether the world folder was made from the current inputs (exit 0)
// or must be made again (exit 1).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/world/Generator.h"
#include "tools/world/Render.h"

namespace {

// Exit code 2 keeps a wrong command line apart from the 1 of a failed run or an outdated world.
int Usage() {
  std::fprintf(stderr,
               "usage: terraxworld --out FOLDER [--check] [--marble DIR] [--iso-json FILE] [--iso-german FILE]\n"
               "                   [--region WEST SOUTH EAST NORTH] [--max-level N] [--base-size W H]\n"
               "                   [--document-size N] [--threads N] [--quiet]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  world::GeneratorOptions o;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // True when n more arguments follow the option. Without them the option matches no branch and
    // ends in the usage text.
    auto need = [&](int n) { return i + n < argc; };
    if (a == "--check") {
      check = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--out" && need(1)) {
      o.out = argv[++i];
    } else if (a == "--marble" && need(1)) {
      o.marble = argv[++i];
    } else if (a == "--iso-json" && need(1)) {
      o.isoJson = argv[++i];
    } else if (a == "--iso-german" && need(1)) {
      o.isoGerman = argv[++i];
    } else if (a == "--region" && need(4)) {
      // Each read moves i on by one, so these four lines must keep the order of the command line.
      o.region.west = std::atof(argv[++i]);
      o.region.south = std::atof(argv[++i]);
      o.region.east = std::atof(argv[++i]);
      o.region.north = std::atof(argv[++i]);
    } else if (a == "--max-level" && need(1)) {
      o.maxLevel = std::atoi(argv[++i]);
    } else if (a == "--base-size" && need(2)) {
      // atoi gives 0 for text without a number, which the size check below refuses.
      o.baseWidth = std::atoi(argv[++i]);
      o.baseHeight = std::atoi(argv[++i]);
    } else if (a == "--document-size" && need(1)) {
      o.documentSize = std::atoi(argv[++i]);
    } else if (a == "--threads" && need(1)) {
      o.threads = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  // The base maps are drawn in 20 bands of latitude.
  if (o.out.empty() || o.baseWidth < 20 || o.baseHeight < 20 || o.baseHeight % 20 != 0 || o.documentSize < 64 ||
      o.maxLevel < 0 || o.maxLevel >= world::kLevels) {
    // Stops before anything is written. A base height of 1000 passes, 1010 does not, as it leaves
    // 10 over.
    return Usage();
  }
  if (check) {
    std::string stamp;
    // An unreadable world.txt counts as outdated. The stamp depends on the options, so pass the
    // same ones as when the world was made.
    return world::ReadFile(o.out + "/world.txt", &stamp) && stamp == world::InputStamp(o) ? 0 : 1;
  }
  std::string error;
  const bool made = world::GenerateWorld(o, &error);
  // Runs after success and failure alike, hence before the result is looked at.
  world::ReleaseRenderCaches();
  if (!made) {
    std::fprintf(stderr, "terraxworld: %s\n", error.c_str());
    return 1;
  }
  // Quiet silences this message only; errors are still printed.
  if (!o.quiet) std::fprintf(stderr, "world written to %s\n", o.out.c_str());
  return 0;
}
