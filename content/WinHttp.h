// The program's binding of the HTTP client library: the library of the program folder is loaded at
// run time and its nine entries are bound in ordinal order by name (a shared library has no ordinals).
#pragma once
#include <functional>
#include <string>

#include "webclient/Webbrill.h"

class CWinHttp {
 public:
  static constexpr int kEntryCount = 9;
  // Export names in ordinal order (slot n holds ordinal n + 1).
  static const char* const kExportNames[kEntryCount];
  // The names the failure message uses, in the same order.
  static const char* const kMessageNames[kEntryCount];

  // Loads "libWebbrill.so" from the program's folder, binds the entries and calls the library's Init
  // with proxy; true when that gives non-zero. A binding failure shows its message box and gives false.
  bool Init(ProxyRecord* proxy);
  // The same with the library at an absolute path.
  bool Init(ProxyRecord* proxy, const std::string& libraryPath);

  // Call-throughs; used only after Init succeeded.
  void CloseConnection();
  void Delete(void* buffer);
  bool OpenConnection(const char* host);
  char* ReceiveData(const char* path, int* length);
  int GetFile(const char* url, const char* localFile);
  // Method WEBBRILL_GET or WEBBRILL_POST with the body (copied). Called while another thread's
  // transfer runs, it ends that transfer first (the library's way of taking the client over).
  void SetMethod(int method, const void* body, int length);

 private:
  void* mSlots[kEntryCount] = {};
};

// The program's one binding, made by InitWinHttp and never deleted.
extern CWinHttp* gWinHttp;

// Creates gWinHttp and binds it with the proxy record (or null). When that fails it shows
// "CWinHttp::Init fehlgeschlagen!" through showMessage (by default the program's system-modal box)
// and ends the program. libraryPath: empty for the program folder's library.
void InitWinHttp(ProxyRecord* proxy, const std::function<void(const std::string&)>& showMessage = {},
                 const std::string& libraryPath = std::string());
