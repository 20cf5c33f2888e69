// The tests' small demo world: a region around Berlin up to level 5, made once from the packages'
// data into the test folder of the build and reused by every test program while its inputs are
// unchanged.
#pragma once
#include <string>

#include "tools/world/Generator.h"

namespace testworld {

// The generator's options of the small world, written into out.
world::GeneratorOptions SmallWorld(const std::string& out);
// The folder of the small world, made first when needed (a lock keeps parallel test programs from
// making it at the same time); empty with the reason in error when it cannot be made.
std::string CachedSmallWorld(std::string* error);

}  // namespace testworld
