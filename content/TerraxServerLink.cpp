// The main globe object's side of the content server: the server test of start-up, the
// configuration copied into the object's lists, the hello exchange and the downloads. Everything
// runs on the window thread through the program's one binding of the HTTP client library.
#include <string>

#include "base/Debug.h"
#include "content/ServerLink.h"
#include "content/ServerSettings.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "platform/process.h"

namespace {

// The link as the object's calls use it now: the binding, the folders and the segment script of the
// process context, the server text of the server settings and the object's texture worker. The
// tests' timings and stand-ins on t.mServerLink stay as they were set.
CServerLink& Link(C3DTerrax& t) {
  CServerLink& link = t.mServerLink;
  link.mHttp = gWinHttp;
  if (gContext.mServerScript) link.mServerScript = gContext.mServerScript;
  link.mSettPath = gContext.mSettPath;
  link.mCachePath = gContext.mCachePath;
  link.mFallbeispielePath = gContext.mFallbeispielePath;
  link.mConfiguredServer = gContext.gKonfigo ? &gContext.gKonfigo->mServer : nullptr;
  link.mStopTextureThread = [&t] { t.StopTextureThread(); };
  return link;
}

// The configuration is read once per run; its lists become the object's.
void TakeConfiguration(C3DTerrax& t, const SServerConfig& config) {
  t.mOnlineLinks = config.mOnlineLinks;
  t.mDisableList = config.mDisableList;
  t.mAtlasList = config.mAtlasInfos;
  t.mMaxProfile = config.mMaxProfile;
  if (config.mProfileScale) gContext.gProfileScale = *config.mProfileScale;
}

// A failure of the server test has been told (or needs no words): the start cannot go on.
[[noreturn]] void EndStart(const char* why) {
  gDebug << "***** C3DTerrax::TestServer: " << why << DEBUG_ENDL;
  plat::ExitProcess(1);
}

}  // namespace

bool C3DTerrax::TestServer() {
  gDebug << "C3DTerrax::TestServer START" << DEBUG_ENDL;
  gDebug << "Localhost=" << (gContext.gLocalServer ? 1 : 0) << DEBUG_ENDL;
  const std::string host =
      ServerTestHost(gContext.gKonfigo ? gContext.gKonfigo->mServer : std::string(), gContext.gLocalServer);
  const bool modalBefore = gModalActive;
  gModalActive = true;
  if (!CheckServerAlive(host.c_str())) {
    ShowMessageBox(("Verbindung zum Server " + host + " fehlgeschlagen.").c_str());
    EndStart("no alive reply");
  }
  gModalActive = modalBefore;
  if (!ConnectServer(host.c_str())) {
    ShowMessageBox("Fehler beim Herstellen der Verbindung!");
    EndStart("no connection");
  }
  gDebug << "ConnectWidthTerraxServer OK" << DEBUG_ENDL;
  SendHelloMessage();
  return true;
}

bool C3DTerrax::CheckServerAlive(const char* host) {
  return gWinHttp && host && ::CheckServerAlive(*gWinHttp, host, mServerLink.mAliveLimitMs);
}

bool C3DTerrax::ConnectServer(const char* host) {
  if (!gWinHttp || !host || !gWinHttp->OpenConnection(host)) return false;
  switch (ReadServerConfig()) {
    case CServerLink::CONFIG_APPLIED:
      return true;
    case CServerLink::CONFIG_NO_ANSWER:
      Link(*this).ReportNoConfiguration();
      EndStart("no configuration");
    case CServerLink::CONFIG_NEW_VERSION:
      // The user chose to get the new version: a normal end.
      gDebug << "C3DTerrax::ConnectServer: the new version's page was opened" << DEBUG_ENDL;
      plat::ExitProcess(0);
    default:
      EndStart("the configuration cannot be stored or holds no record");
  }
}

int C3DTerrax::ReadServerConfig() {
  CServerLink& link = Link(*this);
  const int32_t result = link.ReadServerConfig();
  if (result == CServerLink::CONFIG_APPLIED || result == CServerLink::CONFIG_NEW_VERSION)
    TakeConfiguration(*this, link.mConfig);
  return result;
}

void C3DTerrax::SendHelloMessage() {
  if (!Link(*this).SendHelloMessage()) EndStart("no hello reply");
}

bool C3DTerrax::DownloadFile(const char* serverPath, const char* localFile) {
  if (!serverPath || !localFile) return false;
  return Link(*this).DownloadFile(serverPath, localFile);
}

bool C3DTerrax::DownloadToCache(const char* serverPath, const char* key, CFileCache* cache) {
  if (!serverPath || !key) return false;
  return Link(*this).DownloadToCache(serverPath, key, [cache](const std::string& name, const char* data, size_t size) {
    return cache && cache->AddFile(name.c_str(), data, size);
  });
}

const SOnlineLink* C3DTerrax::FindLink(const char* key) const {
  if (!key) return nullptr;
  for (const SOnlineLink& link : mOnlineLinks) {
    if (link.mKey == key) return &link;
  }
  return nullptr;
}
