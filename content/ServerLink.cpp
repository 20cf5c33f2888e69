/*
 * Runs the start-up exchange with the content server and fetches files from it over a single
 * borrowed HTTP binding. TestServer drives the path: a time-limited alive check on a separate
 * thread, then ConnectServer, which opens the lasting connection and reads the configuration into
 * mConfig, and last the hello request, which needs that connection. A newer data version in the
 * hello reply clears the local caches and leads into DownloadFile for the base maps. Replies
 * belong to the HTTP library, so each path that receives one hands it back after copying or using
 * its bytes.
 */
#include "content/ServerLink.h"

#include <climits>
#include <cstring>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Database.h"
#include "base/Debug.h"
#include "base/FileIO.h"
#include "base/FileTree.h"
#include "base/LittleEndian.h"
#include "base/Parser.h"
#include "content/ServerSettings.h"
#include "content/VTOSzene.h"
#include "globe/FlagFiles.h"
#include "globe/Imsg.h"
#include "globe/Program.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/sync.h"

namespace {

// The separator is a backslash. SendHelloMessage passes such a path through plat::ResolvePath
// before giving it to the C library's remove.
std::string InFolder(const std::string& folder, const char* name) { return folder + "\\" + name; }

// Host names and addresses only ("host" or "host:port").
bool IsHostText(const std::string& host) {
  // Without this test an empty text would pass, because the loop below would find no bad character
  // in it.
  if (host.empty()) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// A missing or null field reads as an empty string, so ApplyRecord may ask for any field from 0 up
// before it has checked the record's length.
std::string Field(const CRecord& r, int32_t i) {
  return i < r.mCount && r.mFields[i] ? std::string(r.mFields[i]) : std::string();
}

// Field 0 is the keyword, and the field counts tested below include it. Single values are
// overwritten, so the last valid record wins, while links, disabled elements and atlases are
// appended. configuredServer may be null; a SERVER record is then only logged.
void ApplyRecord(const CRecord& r, SServerConfig& config, std::string* configuredServer) {
  const std::string key = Field(r, 0);
  if (key == "VERSION") {
    if (r.mCount >= 2) config.mVersion = StringToInt(Field(r, 1));
  } else if (key == "LINK") {
    if (r.mCount >= 2) config.mLink = Field(r, 1);
  } else if (key == "ON_LINK") {
    gDebug << "ON_LINK Tag found:" << Field(r, 1).c_str() << DEBUG_ENDL;
    if (r.mCount < 3) {
      gDebug << "***** ERROR: ParameterCount=" << r.mCount << ", sollte 3 sein!" << DEBUG_ENDL;
      return;
    }
    // The record names the key first and the address second, the reverse of SOnlineLink.
    // "ON_LINK", "k", "u" therefore becomes {mUrl "u", mKey "k"}.
    config.mOnlineLinks.push_back({Field(r, 2), Field(r, 1)});
  } else if (key == "SERVER") {
    if (r.mCount < 2) return;
    gDebug << "Server Tag found:" << Field(r, 1).c_str() << DEBUG_ENDL;
    // Once replaced, the text is no longer "global", so later SERVER records change nothing: the
    // first one wins, unless it says "global" itself.
    if (configuredServer && *configuredServer == "global") {
      *configuredServer = Field(r, 1);
      gDebug << "using global server:" << configuredServer->c_str() << DEBUG_ENDL;
    } else {
      gDebug << "using local server:" << (configuredServer ? configuredServer->c_str() : "") << DEBUG_ENDL;
    }
  } else if (key == "DISABLE") {
    // One record may name several elements. Counting starts at 1 to pass over the keyword, and
    // empty fields add nothing.
    for (int32_t i = 1; i < r.mCount; ++i) {
      if (!Field(r, i).empty()) config.mDisableList.push_back(Field(r, i));
    }
  } else if (key == "ATINF") {
    if (r.mCount != 4) return;
    SServerAtlasInfo info{StringToInt(Field(r, 1)), Field(r, 2), Field(r, 3)};
    // The host becomes part of a web address the interface opens.
    if (!IsHostText(info.mHost)) {
      gDebug << "***** ATINF with a host that is no host name skipped" << DEBUG_ENDL;
      return;
    }
    config.mAtlasInfos.push_back(info);
  } else if (key == "PARAM") {
    if (r.mCount != 3) return;
    const std::string name = Field(r, 1);
    if (name == "PROSCALE") {
      const float scale = StringToFloat(Field(r, 2));
      // An infinite or NaN scale leaves mProfileScale as it was, so it stays unset if no earlier
      // record gave a usable value.
      if (std::isfinite(scale)) config.mProfileScale = scale;
    } else if (name == "MAXPROFILE") {
      config.mMaxProfile = StringToInt(Field(r, 2));
    }
  }
}

}  // namespace

// True means that records were read, not that one of them had an effect: a file of unknown
// keywords also returns true. On false, neither config nor configuredServer has been touched.
bool ApplyServerConfigFile(const std::string& file, SServerConfig& config, std::string* configuredServer) {
  CDatabase2 db;
  if (db.Read(file.c_str(), '\t') <= 0) return false;
  for (CRecord* r = db.GetFirst(); r; r = db.GetNext()) ApplyRecord(*r, config, configuredServer);
  return true;
}

// ---- alive check ---------------------------------------------------------------------------------

struct CAliveCheck::Sync {
  // Guards mState and mFinished, which are written by the alive thread and read by the waiting
  // side.
  std::mutex mMutex;
  std::condition_variable mChanged;
  EState mState = EState::RUNNING;
  bool mFinished = false;
};

std::shared_ptr<CAliveCheck> CAliveCheck::Start(const CWinHttp& http, const std::string& host) {
  std::shared_ptr<CAliveCheck> check(new CAliveCheck);
  check->mSync = std::make_shared<Sync>();
  // std::thread copies its arguments before Start returns, so the caller's http and host may go
  // away afterwards. The thread is detached because a caller whose limit has passed does not join
  // it; its own shared_ptr keeps the check alive until it ends. mSync must be set before this
  // line, since the thread uses it.
  std::thread(AliveThread, http, host, check).detach();
  return check;
}

// ALIVE is reported only after the request has returned and the connection is closed, so a server
// that accepts the connection but answers too slowly still runs into the limit. Neither the reply
// nor its length is looked at.
void CAliveCheck::AliveThread(CWinHttp http, std::string host, std::shared_ptr<CAliveCheck> check) {
  if (!http.OpenConnection(host.c_str())) {
    check->Finish(EState::UNREACHABLE);
    return;
  }
  int length = 0;
  char* reply = http.ReceiveData("/alive.txt", &length);
  http.Delete(reply);
  http.CloseConnection();
  check->Finish(EState::ALIVE);
}

// Both fields change under the mutex, so a waiter cannot miss the notification between testing its
// condition and going to sleep.
void CAliveCheck::Finish(EState state) {
  std::lock_guard<std::mutex> lock(mSync->mMutex);
  mSync->mState = state;
  mSync->mFinished = true;
  mSync->mChanged.notify_all();
}

bool CAliveCheck::Wait(uint32_t limitMs) {
  std::unique_lock<std::mutex> lock(mSync->mMutex);
  // The condition is tested before sleeping and after each wake-up, so a result that is already
  // there returns at once and a spurious wake-up does no harm. After a timeout mState is still
  // RUNNING, which the next line turns into false.
  mSync->mChanged.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return mSync->mState != EState::RUNNING; });
  return mSync->mState == EState::ALIVE;
}

bool CAliveCheck::WaitFinished(uint32_t limitMs) {
  std::unique_lock<std::mutex> lock(mSync->mMutex);
  return mSync->mChanged.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return mSync->mFinished; });
}

bool CheckServerAlive(const CWinHttp& http, const std::string& host, uint32_t limitMs) {
  return CAliveCheck::Start(http, host)->Wait(limitMs);
}

// ---- replies and the new-version offer -----------------------------------------------------------

EHelloReply ReadHelloReply(const char* reply, int32_t length, uint32_t* dataVersion) {
  // The null and length tests must come before memcmp, which reads four bytes. A reply of 3 bytes
  // therefore counts as one without the magic, while "IMSG" alone passes here and fails below as
  // the wrong type.
  if (!reply || length < 4 || std::memcmp(reply, "IMSG", 4) != 0) return EHelloReply::HELLO_NO_MAGIC;
  // A reply too short for its type or for the data version at bytes 20 to 23 is of the wrong form.
  SImsgReply imsg;
  if (!ReadImsg(reply, static_cast<size_t>(length), &imsg) || imsg.type != IMESSAGE_HELLO || length < 24)
    return EHelloReply::HELLO_WRONG_TYPE;
  if (dataVersion) *dataVersion = le::U32(reinterpret_cast<const unsigned char*>(reply) + 20);
  return EHelloReply::HELLO_OK;
}

bool OfferNewVersion(const std::string& link, const std::function<bool()>& showNewVersionDialog) {
  // The page comes from a server reply: only a web page is ever opened.
  if (!plat::IsWebAddress(link)) {
    gDebug << "***** OfferNewVersion: no web page to offer: " << link.c_str() << DEBUG_ENDL;
    return false;
  }
  // The address and the flag are checked before the dialog, so the user is not asked about a page
  // that would not be opened. False covers a skipped, declined or failed offer alike, and
  // ReadServerConfig then carries on with the start-up.
  if (ReadFlagLine(kVersionTestFile, kSkipCheckFlag)) return false;
  if (!showNewVersionDialog || !showNewVersionDialog()) return false;
  return plat::OpenUrl(link);
}

std::string ServerTestHost(const std::string& configuredServer, bool localServer) {
  return localServer ? configuredServer : ContentServerHost();
}

// ---- the start-up test ---------------------------------------------------------------------------

char* CServerLink::Receive(const char* path, int* length) {
  *length = 0;
  // The length is set to 0 beforehand, so without a binding the caller gets a null reply together
  // with a length of 0.
  return mHttp ? mHttp->ReceiveData(path, length) : nullptr;
}

void CServerLink::GiveBack(char* reply) {
  if (mHttp && reply) mHttp->Delete(reply);
}

// The alive check comes first because its wait is bounded by mAliveLimitMs, while ConnectServer
// works on the calling thread and sets no limit of its own. A hello reply of the wrong form still
// gives SERVER_OK, because SendHelloMessage returns false only for a missing reply.
CServerLink::ETestResult CServerLink::TestServer(const std::string& host) {
  gDebug << "C3DTerrax::TestServer START" << DEBUG_ENDL;
  if (!mHttp || !CheckServerAlive(*mHttp, host, mAliveLimitMs)) {
    ShowMessageBox(("Verbindung zum Server " + host + " fehlgeschlagen.").c_str());
    return ETestResult::ALIVE_FAILED;
  }
  const ETestResult connected = ConnectServer(host);
  if (connected != ETestResult::SERVER_OK) return connected;
  gDebug << "ConnectWidthTerraxServer OK" << DEBUG_ENDL;
  return SendHelloMessage() ? ETestResult::SERVER_OK : ETestResult::HELLO_NO_REPLY;
}

CServerLink::ETestResult CServerLink::ConnectServer(const std::string& host) {
  if (!mHttp || !mHttp->OpenConnection(host.c_str())) {
    ShowMessageBox("Fehler beim Herstellen der Verbindung!");
    return ETestResult::CONNECT_FAILED;
  }
  // The default case takes CONFIG_NO_RECORD and CONFIG_NOT_STORED, which both become
  // CONFIG_UNUSABLE without a message.
  switch (ReadServerConfig()) {
    case CONFIG_APPLIED:
      return ETestResult::SERVER_OK;
    case CONFIG_NO_ANSWER:
      ReportNoConfiguration();
      return ETestResult::CONFIG_NO_REPLY;
    case CONFIG_NEW_VERSION:
      return ETestResult::NEW_VERSION;
    default:
      return ETestResult::CONFIG_UNUSABLE;
  }
}

void CServerLink::ReportNoConfiguration() {
  // The literals are split after \xFC because a hex escape takes in every hex digit that follows:
  // the "be" of "berpr" and the "fe" of "fen" would otherwise become part of the character code.
  ShowMessageBox(
      "Verbindung mit Server fehlgeschlagen!\n\n"
      "Sie sollten die Einstellungen des Servers und Proxys \xFC" "berpr\xFC" "fen.\n\n"
      "Testen Sie die Proxy-Einstellungen und starten Sie \"Velmora Terrax Online\" erneut.");
  if (mStartSettingsTool) {
    mStartSettingsTool();
  } else {
    plat::StartProgram(plat::ProgramDir() + "/Konfigo", {});
  }
}

// The configuration is applied from the stored file, not from the reply, so the reply can be given
// back as soon as it is written. A missing reply or a failed write returns before mConfig is
// changed.
int32_t CServerLink::ReadServerConfig() {
  int length = 0;
  char* reply = Receive("/cgi-bin/version2.pl", &length);
  gDebug << "Datasize=" << (reply ? length : 0) << DEBUG_ENDL;
  if (!reply) return CONFIG_NO_ANSWER;
  const std::string stored = InFolder(mSettPath, "Version.txt");
  const bool written = CFileIO::WriteFile(stored.c_str(), reply, static_cast<size_t>(length > 0 ? length : 0));
  GiveBack(reply);
  if (!written) return CONFIG_NOT_STORED;
  if (!ApplyServerConfigFile(stored, mConfig, mConfiguredServer)) return CONFIG_NO_RECORD;
  // Only a higher version is offered: 2001 is not, 2002 is. The records have already been applied
  // at this point, and a declined offer ends as CONFIG_APPLIED.
  if (mConfig.mVersion > kOwnProgramVersion && OfferNewVersion(mConfig.mLink, mShowNewVersionDialog))
    return CONFIG_NEW_VERSION;
  return CONFIG_APPLIED;
}

namespace {

// The data version recorded for the caches; false when there is no record.
bool LocalDataVersion(const std::string& file, uint32_t* version) {
  int32_t size = 0;
  std::unique_ptr<char[]> text(CFileIO::ReadWholeFile(file.c_str(), &size));
  if (!text) return false;
  uint64_t v = 0;
  const char* p = text.get();
  while (*p == ' ' || *p == '\t') ++p;
  // Text without a leading number still counts as a record with version 0, so any server version
  // above 0 is newer.
  if (!(*p >= '0' && *p <= '9')) gDebug << "***** version.txt holds no number; counted as 0" << DEBUG_ENDL;
  // The value is capped at 4294967295 after each digit, so the 64-bit product cannot overflow
  // however many digits follow: "4294967296" gives 4294967295. Reading stops at the first
  // character that is no digit.
  for (; *p >= '0' && *p <= '9'; ++p) v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(*p - '0'), UINT32_MAX);
  *version = static_cast<uint32_t>(v);
  return true;
}

// Empties the documents folder, keeping the folder itself. Only a real folder below the user's
// home is emptied: a folder setting gone wrong must never wipe a tree of the user's.
void EmptyDocumentsFolder(const std::string& folder) {
  const std::string resolved = plat::ResolvePath(folder, plat::PathKind::Folder);
  // realpath resolves symbolic links and ".." parts, so the comparison below sees the true
  // location. It gives null for a folder that does not exist, which leaves path empty and the
  // deletion refused. Its buffer comes from malloc and is released with free.
  char* real = resolved.empty() ? nullptr : realpath(resolved.c_str(), nullptr);
  const std::string path = real ? real : "";
  std::free(real);
  const char* homeEnv = std::getenv("HOME");
  char* homeReal = homeEnv ? realpath(homeEnv, nullptr) : nullptr;
  const std::string home = homeReal ? homeReal : "";
  std::free(homeReal);
  // The slash after home belongs to the comparison: with home "/home/a", the folder "/home/a/docs"
  // passes, but "/home/ab/docs" does not. Home itself is refused, and so is everything when HOME
  // is unset or cannot be resolved.
  if (path.empty() || path == "/" || home.empty() || path == home || path.compare(0, home.size() + 1, home + "/") != 0) {
    gDebug << "***** documents folder not emptied: " << folder.c_str() << DEBUG_ENDL;
    return;
  }
  gDebug << "Deleting " << path.c_str() << DEBUG_ENDL;
  CFileTree tree;
  tree.DeleteTree(path.c_str(), false);
}

}  // namespace

bool CServerLink::SendHelloMessage() {
  gDebug << "C3DTerrax::SendHelloMessage START" << DEBUG_ENDL;
  const std::string request = mServerScript + "?hello";
  gDebug << "ServerString=" << request.c_str() << DEBUG_ENDL;
  int length = 0;
  char* reply = Receive(request.c_str(), &length);
  if (!reply) {
    gDebug << "C3DTerrax::SendHelloMessage ***** MessageData=NULL!" << DEBUG_ENDL;
    return false;
  }
  gDebug << "gWinHttp->ReceiveFile OK DataSize=" << length << DEBUG_ENDL;
  uint32_t version = 0;
  const EHelloReply form = ReadHelloReply(reply, length, &version);
  // ReadHelloReply has already copied the version out, so nothing below needs the reply. This must
  // happen before the downloads, which make requests of their own.
  GiveBack(reply);
  if (form == EHelloReply::HELLO_NO_MAGIC) {
    ShowMessageBox("Fehler in 'Hello'-Botschaft (Kennung fehlt)");
  } else if (form == EHelloReply::HELLO_WRONG_TYPE) {
    ShowMessageBox("Ung\xFCltige Antwort auf 'Hello'-Botschaft");
  } else {
    const std::string versionFile = InFolder(mCachePath, "version.txt");
    uint32_t local = 0;
    const bool known = LocalDataVersion(versionFile, &local);
    // Without a record even a server version of 0 refreshes the caches. An equal or lower server
    // version leaves them alone.
    if (!known || version > local) {
      gDebug << "Deleting cache files old version=" << local << " new version=" << version << DEBUG_ENDL;
      std::remove(plat::ResolvePath(InFolder(mCachePath, "cache.dat"), plat::PathKind::File).c_str());
      EmptyDocumentsFolder(mFallbeispielePath);
      bool all = true;
      // DownloadFile stands to the left of &&, so the remaining maps are still fetched after one
      // has failed; the other order would skip them.
      for (const char* map : {"Level1sat.jpg", "Level1phy.jpg", "Level1pol.jpg"})
        all = DownloadFile(map, InFolder(mCachePath, map)) && all;
      // The caches count as of the new version only once its base maps are all there; otherwise the
      // next start tries again.
      if (all) {
        const std::string text = std::to_string(version);
        CFileIO::WriteFile(versionFile.c_str(), text.data(), text.size());
      }
    }
  }
  gDebug << "C3DTerrax::SendHelloMessage OK" << DEBUG_ENDL;
  return true;
}

namespace {

// The type a download reply shows in its message: -1 for a reply that is no server reply.
int32_t DownloadReplyType(const char* reply, int32_t length) {
  SImsgReply imsg;
  // A negative length is turned into 0, since the conversion to size_t would otherwise make it a
  // huge size.
  return ReadImsg(reply, length > 0 ? static_cast<size_t>(length) : 0, &imsg) ? imsg.type : -1;
}

void ShowNotReceived(const std::string& serverPath, const std::string& why) {
  ShowMessageBox(("Datei " + serverPath + " kann nicht empfangen werden (" + why + ")").c_str());
}

}  // namespace

bool CServerLink::DownloadFile(const std::string& serverPath, const std::string& localFile) {
  if (mStopTextureThread) mStopTextureThread();
  // Without a binding no request can be made, however often it is tried.
  if (!mHttp) {
    ShowNotReceived(serverPath, "NULL");
    return false;
  }
  const std::string request = mServerScript + "?file=" + serverPath;
  int length = 0;
  char* reply = nullptr;
  // Only a missing reply is retried; a reply of another type ends the attempts. There is no pause
  // after the last request, so 20 failures cost 19 pauses, 4.75 seconds at the default 250 ms, on
  // top of the requests themselves.
  for (int attempt = 0; attempt < 20 && !reply; ++attempt) {
    reply = Receive(request.c_str(), &length);
    if (!reply && attempt < 19) plat::SleepMs(mDownloadPauseMs);
  }
  if (!reply) {
    ShowNotReceived(serverPath, "NULL");
    return false;
  }
  const int32_t type = DownloadReplyType(reply, length);
  if (type != IMESSAGE_FILE) {
    ShowNotReceived(serverPath, "msg=" + std::to_string(type));
    GiveBack(reply);
    return false;
  }
  // The file starts after the 8-byte head, so a reply of 1008 bytes writes 1000. The subtraction
  // relies on ReadImsg refusing replies shorter than that head.
  const bool written = CFileIO::WriteFile(localFile.c_str(), reply + 8,
                                          static_cast<size_t>(length - 8));
  GiveBack(reply);
  if (!written) gDebug << "***** DownloadFile cannot write " << localFile.c_str() << DEBUG_ENDL;
  return written;
}

// Unlike DownloadFile, this makes a single request without retries. A missing binding needs no
// test of its own, because Receive then returns null and the "NULL" message is shown.
bool CServerLink::DownloadToCache(const std::string& serverPath, const std::string& key,
                                  const std::function<bool(const std::string&, const char*, size_t)>& add) {
  if (mStopTextureThread) mStopTextureThread();
  const std::string request = mServerScript + "?file=" + serverPath;
  int length = 0;
  char* reply = Receive(request.c_str(), &length);
  if (!reply) {
    ShowNotReceived(serverPath, "NULL");
    return false;
  }
  const int32_t type = DownloadReplyType(reply, length);
  if (type != IMESSAGE_FILE) {
    ShowNotReceived(serverPath, "msg=" + std::to_string(type));
    GiveBack(reply);
    return false;
  }
  // add gets a pointer into the reply, which is given back right afterwards, so it must copy
  // whatever it wants to keep. An empty add gives false without a message.
  const bool added = add && add(key, reply + 8, static_cast<size_t>(length - 8));
  GiveBack(reply);
  return added;
}
