/*
 * Loads a shared library at run time, stores the addresses of its nine functions in an array and
 * forwards calls through them. Init fills the array, and the other methods cast their slot to the
 * matching function type and call it, so a successful Init has to come first. InitWinHttp creates
 * the global object and returns only when that succeeded; otherwise it shows a message and ends
 * the process.
 */
#include "content/WinHttp.h"

#include <memory>

#include "base/Exception.h"
#include "platform/library.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/text.h"

CWinHttp* gWinHttp = nullptr;

const char* const CWinHttp::kExportNames[kEntryCount] = {
    "CloseConnection", "Delete", "GetErrorCode", "GetFile", "GetProxy",
    "Init", "OpenConnection", "ReceiveData", "SetMethod"};

const char* const CWinHttp::kMessageNames[kEntryCount] = {
    "CloseConnectionProc", "DeleteProc", "GetErrorCodeProc", "GetFileProc", "GetProxy",
    "InitProc", "OpenConnectionProc", "ReceiveDataProc", "SetMethod"};

namespace {

// Indexes mSlots, so the order must match kExportNames: kGetFile is 3 and "GetFile" stands at
// index 3. Reordering one without the other would call a function through the wrong type.
enum Slot { kClose, kDelete, kGetErrorCode, kGetFile, kGetProxy, kInit, kOpen, kReceive, kSetMethod };

}  // namespace

bool CWinHttp::Init(ProxyRecord* proxy) {
  return Init(proxy, plat::ProgramLibraryPath("Webbrill.dll"));
}

bool CWinHttp::Init(ProxyRecord* proxy, const std::string& libraryPath) {
  for (void*& slot : mSlots) slot = nullptr;
  try {
    std::unique_ptr<plat::Library> library = plat::Library::Open(libraryPath);
    if (!library) throw CException(1, libraryPath.c_str());
    int missing = plat::BindExports(*library, kExportNames, kEntryCount, mSlots);
    // The bound slots point into the library, so it must outlive this block. Ownership is handed
    // over even when an entry is missing.
    plat::KeepLoaded(std::move(library));
    if (missing >= 0) throw CException(2, kMessageNames[missing]);
  } catch (const CException& e) {
    std::string text = e.mCode == 1 ? "DLL nicht gefunden: " + plat::Utf8ToCp1252(e.mText)
                                    : "Funktion in DLL nicht gefunden: " + std::string(e.mText);
    plat::ShowBox(nullptr, text, "CWinHttp::Init", plat::MB_OK);
    return false;
  }
  // This call lies outside the try block: a zero from the library's own Init gives false without a
  // box from this method.
  return reinterpret_cast<WebbrillInitFn>(mSlots[kInit])(proxy) != 0;
}

void CWinHttp::CloseConnection() { reinterpret_cast<WebbrillCloseConnectionFn>(mSlots[kClose])(); }

void CWinHttp::Delete(void* buffer) { reinterpret_cast<WebbrillDeleteFn>(mSlots[kDelete])(buffer); }

bool CWinHttp::OpenConnection(const char* host) {
  return reinterpret_cast<WebbrillOpenConnectionFn>(mSlots[kOpen])(host) != 0;
}

char* CWinHttp::ReceiveData(const char* path, int* length) {
  return reinterpret_cast<WebbrillReceiveDataFn>(mSlots[kReceive])(path, length);
}

void CWinHttp::SetMethod(int method, const void* body, int length) {
  reinterpret_cast<WebbrillSetMethodFn>(mSlots[kSetMethod])(method, body, length);
}

int CWinHttp::GetFile(const char* url, const char* localFile) {
  return reinterpret_cast<WebbrillGetFileFn>(mSlots[kGetFile])(url, localFile);
}

void InitWinHttp(ProxyRecord* proxy, const std::function<void(const std::string&)>& showMessage,
                 const std::string& libraryPath) {
  gWinHttp = new CWinHttp();
  bool bound = libraryPath.empty() ? gWinHttp->Init(proxy) : gWinHttp->Init(proxy, libraryPath);
  if (bound) return;
  const std::string text = "CWinHttp::Init fehlgeschlagen!";
  if (showMessage) {
    showMessage(text);
  } else {
    plat::ShowBox(nullptr, text, "Velmora Minoka-Terrax", plat::MB_OK | plat::MB_SYSTEMMODAL);
  }
  plat::ExitProcess(1);
}
