// The server parameters of the process: the record of the server settings file, the local-server
// flag and the proxy record the HTTP client library is initialised with. The password never goes to
// the log.
#include <cstring>

#include "base/Debug.h"
#include "base/FileIO.h"
#include "content/ServerSettings.h"
#include "globe/GlobalContext.h"
#include "globe/TerraxParameter.h"

namespace {

// "localhost", "127.0.0.1" or an address of the 192.168 range, compared exactly; a ":port" behind
// the host (the server settings allow one) does not make a local server a remote one.
bool IsLocalServer(const std::string& server) {
  const std::string host = server.substr(0, server.find(':'));
  return host == "localhost" || host == "127.0.0.1" || host.compare(0, 7, "192.168") == 0;
}

}  // namespace

int CTerraxParameter::LoadServerParams(const char* name) {
  if (!name || !CFileIO::Exists(name)) {
    gDebug << "***** CTerraxParameter::LoadServerParams FILE NOT FOUND:" << (name ? name : "") << DEBUG_ENDL;
    return 0;
  }
  // The proxy record points into the server record, so it goes first.
  delete gContext.gProxyRecord;
  gContext.gProxyRecord = nullptr;
  delete gContext.gKonfigo;
  gContext.gKonfigo = new CKonfigo;
  CKonfigo& record = *gContext.gKonfigo;

  gDebug << "  Reading " << name << DEBUG_ENDL;
  ReadServerConfigFile(record, name);
  gDebug << "  Server=" << record.mServer.c_str() << DEBUG_ENDL;
  gDebug << "    Mode=" << record.mProxyMode << DEBUG_ENDL;

  // Nothing sets the flag back: once a local server was named, the server test uses it.
  if (IsLocalServer(record.mServer)) gContext.gLocalServer = true;

  if (record.OwnProxy()) {
    gContext.gProxyRecord = new ProxyRecord(MakeProxyRecord(record));
    gDebug << "Using Proxy: " << record.mProxyAdrPort.c_str() << DEBUG_ENDL;
    gDebug << "       User: " << record.mProxyName.c_str() << DEBUG_ENDL;
  }
  return 0;
}
