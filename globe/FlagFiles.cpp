/*
 * Keeps yes/no flags as single characters in text files of the settings folder. Reading and
 * writing load the whole file and locate the flag through the same TAB search, so a write changes
 * the very character that a read tests. Nothing is kept in memory between calls.
 */
#include "globe/FlagFiles.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "base/FileIO.h"
#include "globe/GlobalContext.h"
#include "platform/paths.h"

namespace {

std::string SettingsFile(const char* fileName) { return gContext.mSettPath + "\\" + (fileName ? fileName : ""); }

// The whole file, or nothing when it cannot be read.
bool ReadFile(const std::string& path, std::string* text) {
  int32_t size = 0;
  std::unique_ptr<char[]> data(CFileIO::ReadWholeFile(path.c_str(), &size));
  if (!data) return false;
  text->assign(data.get(), static_cast<size_t>(size));
  return true;
}

// Position of the first TAB at or after the first occurrence of the name; npos when there is none.
size_t TabAfterName(const std::string& text, const char* flagName) {
  const size_t at = text.find(flagName);
  if (at == std::string::npos) return std::string::npos;
  return text.find('\t', at);
}

}  // namespace

bool ReadFlagLine(const char* fileName, const char* flagName) {
  if (!flagName) return false;
  std::string text;
  if (!ReadFile(SettingsFile(fileName), &text)) return false;
  const size_t tab = TabAfterName(text, flagName);
  // For "SKIPCHECK", a TAB and "1", the name is at 0, the TAB at 9 and the value at 10. The size
  // test covers a file that ends with the TAB.
  return tab != std::string::npos && tab + 1 < text.size() && text[tab + 1] == '1';
}

void WriteFlagLine(const char* fileName, const char* flagName, bool set) {
  if (!flagName) return;
  const char c = set ? '1' : '0';
  const std::string path = SettingsFile(fileName);
  std::string text;
  if (ReadFile(path, &text) && text.find(flagName) != std::string::npos) {
    const size_t tab = TabAfterName(text, flagName);
    if (tab == std::string::npos) return;
    CFileIO file;
    // One character replaces one character, so the text behind it keeps its place and needs no
    // rewriting.
    if (!file.OpenUpdateAt(path.c_str(), static_cast<long>(tab + 1))) return;
    file.PutChar(c);
    file.Close();
    return;
  }
  const std::string line = std::string(flagName) + '\t' + c + '\n';
  CFileIO file;
  if (!file.OpenAppend(path.c_str())) return;
  file.WriteString(line.c_str());
  file.Close();
}

bool DirectoryExists(const char* path) {
  if (!path || !CFileIO::IsDirectory(path)) return false;
  // On a folder, X_OK asks for search permission, which changing into it would need.
  return access(plat::ResolvePath(path, plat::PathKind::Folder).c_str(), X_OK) == 0;
}
