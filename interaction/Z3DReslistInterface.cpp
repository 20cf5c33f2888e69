// The binding of the UI resource library and the registered references.
#include "interaction/Z3DReslistInterface.h"

#include "base/Debug.h"
#include "base/Exception.h"
#include "interaction/InteractionHost.h"
#include "platform/library.h"
#include "platform/text.h"

CZ3DReslistInterface* gReslistInterface = nullptr;

// The position in this table becomes the reference's index, so the order must match
// ERegisteredReference. A new entry needs its enum value at the same place.
const SRegisteredName kRegisteredReferences[REF_COUNT] = {
    {"DebugStr", false},        {"StatusStr", false},   {"verdana12", true},   {"verdana12b", true},
    {"TranspSliderDlg", false}, {"Dokulist", false},    {"H\xF6heStr", false}, {"LongStr", false},
    {"LatiStr", false},         {"ZoomButton1", false}, {"ZoomButton2", false}, {"TerraxRing", false},
};

namespace {

const char* const kBindingCaption = "CZ3DReslistInterface";

void TellUser(const std::string& text) { InteractionHost().showMessage(text.c_str(), kBindingCaption); }

}  // namespace

CZ3DReslistInterface::CZ3DReslistInterface() = default;
CZ3DReslistInterface::~CZ3DReslistInterface() = default;

bool CZ3DReslistInterface::InitZ3DResource(const char* descriptionPath, SZ3DHostBlock* host) {
  return InitZ3DResource(descriptionPath, host, plat::ProgramLibraryPath("Z3DResourceList.dll"));
}

bool CZ3DReslistInterface::InitZ3DResource(const char* descriptionPath, SZ3DHostBlock* host,
                                           const std::string& libraryPath) {
  // Cleared first, so that after a failed load the object counts as unbound and SendCommand()
  // returns 0.
  mSendCommand = nullptr;
  std::unique_ptr<plat::Library> library = plat::Library::Open(libraryPath);
  // A failed load does not return here: the user gets this message and then the one about the
  // missing entry.
  if (!library) TellUser(plat::Utf8ToCp1252(libraryPath) + " DLL nicht gefunden");
  try {
    // Without a library there is nothing to look the entry up in: the entry is missing as well.
    void* entry = library ? library->Symbol("SendCommand") : nullptr;
    if (!entry) throw CZ3DInterfaceError{"InitZ3DResource()"};
    mSendCommand = reinterpret_cast<Z3DSendCommandFn>(entry);
  } catch (const CZ3DInterfaceError& e) {
    TellUser(std::string(e.mText) + " nicht gefunden");
    return false;
  }
  // The local unique_ptr would otherwise destroy the library object on return, while mSendCommand
  // still points into the library.
  plat::KeepLoaded(std::move(library));
  mHost = host;
  // The library gets the host block before it reads the description. The results of both commands
  // do not affect the return value.
  SendCommand(EZ3DcomInit, host);
  SendCommand(EZ3DcomReadResource, const_cast<char*>(descriptionPath));
  return true;
}

void CZ3DReslistInterface::Bind(Z3DSendCommandFn entry, SZ3DHostBlock* host) {
  mSendCommand = entry;
  mHost = host;
}

int32_t CZ3DReslistInterface::SendCommand(uint32_t command, void* data) {
  return mSendCommand ? mSendCommand(command, data) : 0;
}

// ---- registered references

void CZ3DReslistInterface::Register(const char* name, bool resource) {
  // Allocated on its own, so that the record keeps its address when the vector grows.
  auto record = std::make_unique<SZ3DcomData>();
  record->mName = name ? name : "";
  const int32_t found = SendCommand(resource ? EZ3DcomSearchResource : EZ3DcomSearchChild, record.get());
  // Thrown before the record is appended, so a failed search leaves the list as it was and the
  // record is freed.
  if (found == 0 || !record->mObject) throw CException(1, name);
  mReferences.push_back({std::move(record), resource});
}

void CZ3DReslistInterface::RegisterChild(const char* name) { Register(name, false); }

void CZ3DReslistInterface::RegisterResource(const char* name) { Register(name, true); }

void CZ3DReslistInterface::RegisterStartupReferences() {
  // Frees the old records, so pointers taken from Reference() before this call become invalid. If
  // "Dokulist" is missing, the throw leaves the five references before it registered.
  mReferences.clear();
  for (const SRegisteredName& r : kRegisteredReferences) Register(r.mName, r.mResource);
}

SZ3DcomData* CZ3DReslistInterface::Reference(size_t index) const {
  // The index is unsigned, so a negative number passed in becomes huge and gives null as well.
  return index < mReferences.size() ? mReferences[index].mRecord.get() : nullptr;
}

void CZ3DReslistInterface::SearchReferencesAgain() {
  for (SRegistered& r : mReferences) {
    // Emptied before the search, so that a name no longer found cannot keep its pointer into the
    // old tree. The record itself stays, and with it its address and index.
    r.mRecord->mObject = nullptr;
    SendCommand(r.mResource ? EZ3DcomSearchResource : EZ3DcomSearchChild, r.mRecord.get());
    // Unlike at registration, a missing name does not throw, so the remaining references are still
    // searched.
    if (!r.mRecord->mObject) {
      gDebug << "***** CZ3DReslistInterface: reference missing after reading the description again: "
             << r.mRecord->mName.c_str() << DEBUG_ENDL;
    }
  }
}

void CZ3DReslistInterface::ReadDescriptionAgain(const char* descriptionPath) {
  SendCommand(EZ3DcomReadResource, const_cast<char*>(descriptionPath));
  SearchReferencesAgain();
}

void CZ3DReslistInterface::ReloadDescription() {
  // The command takes no path. The search must follow it, because the records still refer to the
  // tree from before.
  SendCommand(EZ3DcomReload, nullptr);
  SearchReferencesAgain();
}
