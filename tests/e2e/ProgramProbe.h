// What the program of this build holds and which of its processes run.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// True while the globe program still carries its start-up stand-in for the operation (the name it
// writes after "(not yet part of the program) "): that part is provably not built yet.
bool ProgramStandsIn(const std::string& operation);

// The ids of the processes running the executable at that absolute path.
std::vector<pid_t> ProcessesOf(const std::string& executable);
// Resident memory of the process in KiB (VmRSS); -1 when it cannot be read.
long ResidentKiB(pid_t pid);
// True when the process has ended: it is gone or a zombie that its parent has not reaped yet.
bool Gone(pid_t pid);
// Ends the process with SIGKILL and waits up to 10 s for it to be gone (it need not be a child).
void KillAndWait(pid_t pid);

}  // namespace e2e
