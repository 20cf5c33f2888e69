// Flag files of the user's settings folder: small yes/no choices that are no settings keys, one flag
// per line: the flag name, a TAB, "1" (set) or "0" (clear), a line feed. A flag is found by the
// first occurrence of its name anywhere in the file, and its value is the character after the first
// TAB at or after that occurrence. Every call reads the file again.
#pragma once

// The file of the new-version notice and its flag: the user does not want to be offered new versions.
inline constexpr const char kVersionTestFile[] = "VersionTest.txt";
inline constexpr const char kSkipCheckFlag[] = "SKIPCHECK";

// True when the file (in the settings folder of gContext) exists, holds the name, a TAB follows the
// name somewhere after it, and the character right after that TAB is "1".
bool ReadFlagLine(const char* fileName, const char* flagName);
// Sets the flag in place, or appends its line (creating the file) when the file does not hold the
// name. When the name is there without a TAB after it, or the file cannot be opened for writing,
// nothing is written.
void WriteFlagLine(const char* fileName, const char* flagName, bool set);
// True when the folder could be made the current folder: it is a folder and may be searched. The
// current folder is not changed.
bool DirectoryExists(const char* path);
