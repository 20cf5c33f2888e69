// The server settings file "server.txt": the content server and the proxy through which the globe
// program reaches it. The settings tool reads and writes it, the globe program reads it at start-up;
// both use this one reader and writer, so each reads the other's files.
//
// The file holds six lines, each the key, a TAB and the value, ended by CR LF, in this order:
//   SERVER, PROXYMODE (1 own proxy, else the user's proxy setting), PROXYADR, PROXYPORT, PROXYNAME,
//   PROXYPASS (the scrambled proxy password, or nothing).
// The scrambling only keeps the password from being read at a glance: anyone who has the key can
// undo it. The file is therefore written with mode 0600 (and its folder made 0700 by the programs);
// the password is never logged or shown.
#pragma once
#include <cstddef>
#include <string>

#include "webclient/Webbrill.h"

class RandomGenerator;

// The default scramble key: 192 capital letters and digits, the same in both programs.
extern const char kDefaultScrambleKey[];
// The default content server (the demo world's server of the README on this machine).
extern const char kDefaultContentServer[];

// The registry key of the installation's settings below HKEY_LOCAL_MACHINE.
extern const char kInstallationKey[];

// The scramble key: the text value "ScrambleKey" of the installation's key in the registry stores,
// else the default. Both programs must see the same key: a password stored with another key reads
// back as nonsense, so an installation that sets its own key sets it before any password is stored.
std::string ScrambleKey();

// The built-in content server ("host" or "host:port"): the text value "ContentServer" of the
// installation's key, else the default. The settings tool tests the proxy against it; the globe
// program talks to it when its configured server is not a local one.
std::string ContentServerHost();

// The record of the server settings file.
class CKonfigo {
 public:
  CKonfigo() = default;
  CKonfigo(const CKonfigo&) = default;
  CKonfigo& operator=(const CKonfigo&) = default;
  ~CKonfigo();  // the plain password does not outlive the record in the heap

  // Forms the address-and-port text "%s:%d" from the proxy address and the proxy port.
  void FormAddressAndPort();
  // Stores a typed password: the plain text, and its scrambled form (nothing for an empty one).
  void SetProxyPassword(const std::string& plain, const std::string& key);
  bool OwnProxy() const { return mProxyMode == 1; }

  std::string mServer;        // SERVER: the content server ("host" or "host:port")
  std::string mProxyAdr;      // PROXYADR: host of the own proxy
  std::string mProxyAdrPort;  // PROXYADR ":" PROXYPORT, formed after every read
  std::string mProxyName;     // PROXYNAME: user name for the proxy
  std::string mProxyPass;     // PROXYPASS: the scrambled password as stored (hexadecimal)
  int mProxyMode = 0;         // PROXYMODE: 1 own proxy; any other value: the user's proxy setting
  int mProxyPort = 0;         // PROXYPORT
  std::string mPassword;      // the plain password
  bool mHasPassword = false;  // a PROXYPASS line was read (or a password set); else no password at all
};

// Reads the file into the record: every line whole, whatever its length; each line is cut at its
// first CR or LF and split at TABs; a line of fewer than two fields sets nothing; keys compare
// exactly, unknown keys are ignored, a key given twice takes its last value; a PROXYMODE or PROXYPORT
// that is no decimal number leaves the field as it was; reading stops after the first empty line or
// at the end of the file. PROXYPASS is unscrambled with the key. Afterwards the address-and-port
// text is formed. False, with the record untouched, when the file cannot be opened.
bool ReadServerConfigFile(CKonfigo& record, const std::string& fileName, const std::string& key);
// The same with ScrambleKey().
bool ReadServerConfigFile(CKonfigo& record, const std::string& fileName);

// Writes the six lines of the record (the scrambled password as it is in mProxyPass) with mode 0600,
// through a new file that replaces the old one only when every byte was written. False, leaving an
// old file as it was, when the file cannot be written or when a text field holds a control
// character (a CR, LF or TAB would break the file into other lines and fields).
bool WriteServerConfigFile(const CKonfigo& record, const std::string& fileName);

// '0'-'9' to 0-9, 'A'-'F' and 'a'-'f' to 10-15, every other character to 0.
int HexDigitValue(char c);
// High digit times 16 plus low digit.
int HexPairValue(char high, char low);

// The plain password of a stored text: the first digit pair is the random byte k, every further pair
// gives one character as pair XOR k XOR the next key character (the key starts again after its last
// character); the password ends at the first TAB (the padding) or NUL. A text that is empty, of odd
// length or holds anything but hexadecimal digits (either case) gives the empty password: it was not
// written by the settings tool, and unscrambling it would give nonsense.
std::string UnscramblePassword(const std::string& stored, const std::string& key);

// The stored form of a password: padded with TABs to minLength characters (a longer one is kept
// whole), then k and every character XOR k XOR the next key character as upper-case hexadecimal
// digits, k drawn from the generator: 2 + 2 * max(length, minLength) digits.
std::string ScramblePassword(const std::string& text, const std::string& key, size_t minLength,
                             RandomGenerator& random);
// The same with the process's generator, seeded on first use.
std::string ScramblePassword(const std::string& text, const std::string& key, size_t minLength = 128);

// Seeds the process's password generator from the clock, once per process; later calls do nothing.
void SeedPasswordRandom();

// The proxy record for the HTTP client library's Init: the address-and-port text, the user and the
// plain password (null when the record has none). The pointers point into the record, which must
// outlive every use of the proxy record and stay unchanged meanwhile.
ProxyRecord MakeProxyRecord(const CKonfigo& record);
