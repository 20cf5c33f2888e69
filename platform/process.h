// Process end: every fatal path and the normal end go through ExitProcess.
#pragma once

namespace plat {

using FlushHook = void (*)();

// Registers a function that flushes a log before the process ends.
void AddFlushHook(FlushHook hook);

// Runs the flush hooks and ends the process with _exit, so that no static destructor runs
// under live threads.
[[noreturn]] void ExitProcess(int code);

}  // namespace plat
