// The globe program's side of the content server: the start-up test (alive check, connection,
// configuration, hello exchange) and the two file downloads. Every request goes through the one
// binding of the HTTP client library; the connection the test opens stays open for the whole run.
//
// Requests: "/alive.txt" (reply ignored), "/cgi-bin/version2.pl" (the configuration, stored as
// "Version.txt" in the settings folder), the segment script + "?hello" (IMSG type 6, the data
// version at bytes 20 to 23) and + "?file=" + a server path (IMSG type 7, the file from byte 8 on).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/WinHttp.h"
#include "globe/NewVersionDialog.h"

// An online link of the configuration: the interface opens the address of a key.
struct SOnlineLink {
  std::string mUrl;
  std::string mKey;
};

// An atlas of the configuration: the host and article of its map-view page.
struct SServerAtlasInfo {
  int32_t mAtlasCode = 0;
  std::string mHost;
  std::string mArticleId;
};

// What the stored configuration sets. The lists are appended to and never cleared.
struct SServerConfig {
  int32_t mVersion = 0;  // VERSION: the newest program version, 0 when none is named
  std::string mLink;     // LINK: the page that offers it
  std::vector<SOnlineLink> mOnlineLinks;       // ON_LINK
  std::vector<std::string> mDisableList;       // DISABLE: interface elements the start-up disables
  std::vector<SServerAtlasInfo> mAtlasInfos;   // ATINF
  std::optional<float> mProfileScale;          // PARAM PROSCALE: the relief scale factor
  int32_t mMaxProfile = 14;                    // PARAM MAXPROFILE
};

// The newest version the program counts as its own: a VERSION above it is offered.
constexpr int32_t kOwnProgramVersion = 2001;
// The time the alive check waits for the server.
constexpr uint32_t kAliveLimitMs = 15000;

// Applies the records of a stored configuration file (TAB-separated; '*' lines are comments, empty
// lines skipped) in file order; unknown keywords and records of the wrong form are ignored. A SERVER
// record replaces the configured server text when that text is "global". False when the file holds
// no record (or cannot be read).
bool ApplyServerConfigFile(const std::string& file, SServerConfig& config, std::string* configuredServer);

// The alive check: a thread of its own opens a connection to the host, asks for "/alive.txt" and
// closes the connection again. The check succeeds when that request finished, whatever its outcome,
// within the limit. It fails as soon as the thread could not connect, or when the limit passes. The
// thread works with its own copy of the binding and shares only this object with the waiting side,
// so a thread that finishes after the limit touches nothing that is gone.
class CAliveCheck {
 public:
  // Starts the thread.
  static std::shared_ptr<CAliveCheck> Start(const CWinHttp& http, const std::string& host);
  // Waits until the thread has answered, at most limitMs; true when the server was reached.
  bool Wait(uint32_t limitMs);
  // Waits at most limitMs for the thread to end; true when it has.
  bool WaitFinished(uint32_t limitMs);

 private:
  enum class EState { RUNNING, ALIVE, UNREACHABLE };
  static void AliveThread(CWinHttp http, std::string host, std::shared_ptr<CAliveCheck> check);
  void Finish(EState state);

  struct Sync;
  std::shared_ptr<Sync> mSync;
};

// Start + Wait.
bool CheckServerAlive(const CWinHttp& http, const std::string& host, uint32_t limitMs = kAliveLimitMs);

// The form of a hello reply.
enum class EHelloReply {
  HELLO_OK,          // "IMSG", type 6 and the data version
  HELLO_NO_MAGIC,    // no "IMSG" at its start
  HELLO_WRONG_TYPE,  // another type, or too short to carry a type or the data version
};
// Reads a hello reply; the data version only for HELLO_OK.
EHelloReply ReadHelloReply(const char* reply, int32_t length, uint32_t* dataVersion);

// The new-version offer: only for a page of "http://" or "https://" (anything else, a missing LINK
// included, is never opened, and nothing is asked), only when the flag SKIPCHECK of
// "VersionTest.txt" in the settings folder is not set, and only when the dialog (the new-version
// notice, ShowNewVersionDialog) returns true; then the page is opened in the browser. True when it
// was offered, accepted and opened.
bool OfferNewVersion(const std::string& link, const std::function<bool()>& showNewVersionDialog);

class CServerLink {
 public:
  // Outcome of the start-up test. Everything but SERVER_OK ends the program: NEW_VERSION normally
  // (the user chose to get the new version), the others as a failure.
  enum class ETestResult {
    SERVER_OK,
    ALIVE_FAILED,     // "Verbindung zum Server <host> fehlgeschlagen." was shown
    CONNECT_FAILED,   // "Fehler beim Herstellen der Verbindung!" was shown
    CONFIG_NO_REPLY,  // the long message was shown and the settings tool started
    CONFIG_UNUSABLE,  // not stored or without a record: no message
    NEW_VERSION,      // the new version's page was opened
    HELLO_NO_REPLY,   // no message
  };
  // Results of ReadServerConfig.
  enum : int32_t {
    CONFIG_APPLIED = 0,
    CONFIG_NO_RECORD = 2,
    CONFIG_NOT_STORED = 3,
    CONFIG_NO_ANSWER = 5,
    CONFIG_NEW_VERSION = 7,
  };

  // A link without a binding gets no reply to any request (it connects to nothing).
  CServerLink() = default;
  explicit CServerLink(CWinHttp& http) : mHttp(&http) {}

  // Alive check, connection, configuration and hello, with the messages of each failure. The
  // caller marks the modal phase around it and ends the program unless the result is SERVER_OK.
  ETestResult TestServer(const std::string& host);
  // Opens the connection that stays for the run and reads the configuration.
  ETestResult ConnectServer(const std::string& host);
  // No configuration came: the hint to check the server and proxy settings, then the settings tool
  // is started.
  void ReportNoConfiguration();
  // Receives the configuration, stores it as "Version.txt" and applies it (CONFIG_*).
  int32_t ReadServerConfig();
  // The hello exchange: compares the server's data version with the one of "version.txt" in the
  // cache folder; a newer one (or no such file) empties the tile disk cache and the documents
  // folder, fetches the three base maps and then records the version. False only when no reply came.
  bool SendHelloMessage();
  // Fetches a server path into a local file (replacing it), up to 20 requests with the download
  // pause between (none without a binding); stops the texture worker first. False, with its message,
  // when nothing arrived or the reply is no file; false too when the file could not be written.
  bool DownloadFile(const std::string& serverPath, const std::string& localFile);
  // One request for a server path; a file reply is handed to add (the key, the bytes) and its result
  // returned. The messages are those of DownloadFile.
  bool DownloadToCache(const std::string& serverPath, const std::string& key,
                       const std::function<bool(const std::string& key, const char* data, size_t size)>& add);

  CWinHttp* mHttp = nullptr;  // the binding every request goes through; not owned
  std::string mServerScript = "/cgi-bin/segloader8t";
  std::string mSettPath;            // "Version.txt"
  std::string mCachePath;           // "version.txt", "cache.dat", the base maps
  std::string mFallbeispielePath;   // the documents folder, emptied for a new data version
  std::string* mConfiguredServer = nullptr;  // the server text of the server settings
  SServerConfig mConfig;

  uint32_t mAliveLimitMs = kAliveLimitMs;
  uint32_t mDownloadPauseMs = 250;
  // Makes a busy texture worker stop before a download (null: there is none).
  std::function<void()> mStopTextureThread;
  // The new-version notice; true when the user chose to visit the page (null: never offered).
  std::function<bool()> mShowNewVersionDialog = ShowNewVersionDialog;
  // Starts the settings tool beside the program (null: the program folder's Konfigo).
  std::function<bool()> mStartSettingsTool;

 private:
  // A request on the open connection: the reply, which GiveBack returns to the library, or null.
  char* Receive(const char* path, int* length);
  void GiveBack(char* reply);
};

// The host the start-up test talks to: the configured server when it is a local one, else the
// built-in content server.
std::string ServerTestHost(const std::string& configuredServer, bool localServer);
