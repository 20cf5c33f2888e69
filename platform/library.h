// Loading shared libraries by absolute path.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace plat {

class Library {
 public:
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  // Opens the library at an absolute path (RTLD_NOW | RTLD_LOCAL); null for a relative path or when
  // it cannot be loaded.
  static std::unique_ptr<Library> Open(const std::string& absolutePath);
  // The address of an exported entry of this library (or of what it links), or null.
  void* Symbol(const char* name) const;

 private:
  explicit Library(void* handle) : mHandle(handle) {}
  void* mHandle;  // never null
};

// Keeps a bound library loaded until the process ends: a binding's entries are called for the whole
// run, and no library is ever unloaded.
void KeepLoaded(std::unique_ptr<Library> library);

// The program folder's file of a library the program names by its Windows file name:
// "Webbrill.dll" -> "<ProgramDir()>/libWebbrill.so". Empty for a name with a folder in it.
std::string ProgramLibraryPath(const std::string& fileName);

// ELF has no ordinals: a binding keeps its entries' names in ordinal order and binds them in that
// order. slots[i] gets the address of names[i]. Returns -1 when every entry was found, else the index
// of the first missing one (that slot and the ones after it stay null).
int BindExports(const Library& library, const char* const* names, size_t count, void** slots);

}  // namespace plat
