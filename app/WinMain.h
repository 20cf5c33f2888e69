// The entry of the globe program TerraxMinoka.
#pragma once
#include <string>
#include <vector>

// The single-instance mutex of the globe program, which the browser bridge tests.
inline constexpr const char kInstanceMutexName[] = "C91071A8-49DC-452D-BD0A-4318719DE9B9";

// Runs the program: settles whether this process may run at all ("-version", a second instance),
// runs the start-up, then the message loop until a quit request ends it. The command line comes as
// its words. Returns the exit code of a normal end, 0; every end during the start-up ends the
// process itself (a second instance with 0, every failure with its message and 1).
int WinMain(void* instance, void* previousInstance, const std::vector<std::string>& commandLine, int showMode);
