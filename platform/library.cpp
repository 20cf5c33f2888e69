/*
 * Loads shared libraries with dlopen and looks up their entries by name. Open hands out a Library
 * that closes its handle when destroyed, so addresses from Symbol or BindExports hold only while
 * it lives; passing it to KeepLoaded makes them last for the whole run. ProgramLibraryPath builds
 * a path in the program folder for Open.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <strings.h>

#include <vector>

#include "platform/folders.h"

namespace plat {

Library::~Library() { dlclose(mHandle); }

std::unique_ptr<Library> Library::Open(const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != '/') return nullptr;
  void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<Library>(new Library(handle));
}

void* Library::Symbol(const char* name) const {
  if (name == nullptr) return nullptr;
  return dlsym(mHandle, name);
}

void KeepLoaded(std::unique_ptr<Library> library) {
  static auto* loaded = new std::vector<std::unique_ptr<Library>>();  // never destroyed
  if (library) loaded->push_back(std::move(library));
}

std::string ProgramLibraryPath(const std::string& fileName) {
  if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos) return std::string();
  std::string base = fileName;
  if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".dll") == 0) {
    base.resize(base.size() - 4);
  }
  // More than 6 characters means something stands between "lib" and ".so": "libfoo.so" stays as it
  // is, "foo" becomes "libfoo.so".
  const bool soName = base.size() > 6 && base.compare(0, 3, "lib") == 0 &&
                      base.compare(base.size() - 3, 3, ".so") == 0;
  if (!soName) base = "lib" + base + ".so";
  return ProgramDir() + "/" + base;
}

int BindExports(const Library& library, const char* const* names, size_t count, void** slots) {
  for (size_t i = 0; i < count; ++i) slots[i] = nullptr;
  for (size_t i = 0; i < count; ++i) {
    slots[i] = library.Symbol(names[i]);
    if (slots[i] == nullptr) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace plat
