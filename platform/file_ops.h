// File operations that keep a data file whole across a crash: cutting a torn tail off, putting a
// rewritten copy in place of the original in one step, and waiting until written bytes are on the
// disk. Paths are file-system paths (ResolvePath has mapped the program's names).
#pragma once
#include <cstdio>
#include <string>

namespace plat {

// Cuts the file to its first size bytes; false (the file unchanged) when it cannot be, also for a
// negative size or a file that is shorter than size (nothing is ever added).
bool TruncateFile(const std::string& path, long long size);

// Hands what the stream has buffered to the system and waits until the file's bytes are on the disk;
// false when either step fails.
bool SyncStream(std::FILE* stream);

// Renames from to to, replacing a file of that name in one step: anyone who opens to finds the old
// file or the new one, never a mix or nothing. False when the rename fails; from is then left as
// it was.
bool ReplaceFile(const std::string& from, const std::string& to);

}  // namespace plat
