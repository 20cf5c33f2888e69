// Loading shared libraries by absolute path.
#pragma once
#include <memory>
#include <string>

namespace plat {

class Library {
 public:
  ~Library();
  // Opens the library at an absolute path; null for a relative path or when it cannot be loaded.
  static std::unique_ptr<Library> Open(const std::string& absolutePath);
  // The address of an exported entry, or null.
  void* Symbol(const char* name) const;

 private:
  explicit Library(void* handle) : mHandle(handle) {}
  void* mHandle;
};

}  // namespace plat
