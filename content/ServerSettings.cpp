/*
 * Loads, saves and scrambles the proxy settings held in a CKonfigo record. Reading splits the file
 * into key and value lines, passes them through a table of setters and ends by joining address and
 * port, the text that MakeProxyRecord hands to the HTTP client. The password is held twice,
 * scrambled in mProxyPass, which is what gets written, and plain in mPassword, so a change goes
 * through SetProxyPassword to keep both in step. The scrambling overload without a generator
 * argument shares one process-wide generator, guarded by a mutex and seeded before its first draw.
 */
#include "content/ServerSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/CNumbers.h"
#include "base/TextHelpers.h"
#include "platform/paths.h"
#include "platform/registry.h"

const char kDefaultScrambleKey[] =
    "I7AAMI6SNKGRKPR0JJRNUU8VNJ7JY2DR3P9FUGR4QZ8T93KZP3KGB0XNDVCRGYSG"
    "AMLQ681TD5R350MNOBF538GR8MU68RJZ93QAVHFN9XMUXHJJ0K9EDDGNWNLM6R5B"
    "ACQ6RGIS4777782SHP30QNJ5LQAWUBS1YK8W2Q3J18DDCVDQEMWPR10F6MEJ5Z9W";
// sizeof counts the closing NUL, hence 193. A lost or added character would shift the key cycle
// and make stored passwords unreadable, so it stops the build.
static_assert(sizeof(kDefaultScrambleKey) == 193, "the scramble key has 192 characters");

const char kDefaultContentServer[] = "127.0.0.1:8080";

const char kInstallationKey[] = "SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax";

namespace {

// A text value of the installation's key; empty when it is missing, empty or not a text.
std::string InstallationText(const char* name) {
  plat::RegistryKey key = plat::RegistryOpenKey(plat::RegistryRoot::LocalMachine, kInstallationKey);
  if (!key) return std::string();
  uint32_t type = 0;
  std::vector<unsigned char> data;
  std::string text;
  if (plat::RegistryQueryValue(key, name, &type, &data) && type == plat::REG_TYPE_SZ) {
    // Registry texts may carry their terminating NUL in the data; the cut at the first one keeps
    // it out of the string, and data without a NUL is taken whole.
    text.assign(data.begin(), std::find(data.begin(), data.end(), '\0'));
  }
  plat::RegistryCloseKey(key);
  return text;
}

}  // namespace

std::string ScrambleKey() {
  std::string key = InstallationText("ScrambleKey");
  return key.empty() ? std::string(kDefaultScrambleKey) : key;
}

std::string ContentServerHost() {
  std::string host = InstallationText("ContentServer");
  return host.empty() ? std::string(kDefaultContentServer) : host;
}

// ---- The record -----------------------------------------------------------------------------------

CKonfigo::~CKonfigo() { std::fill(mPassword.begin(), mPassword.end(), '\0'); }

// Address "proxy" and port 8080 give "proxy:8080". The text is a copy, so it has to be formed
// again after either field changes.
void CKonfigo::FormAddressAndPort() { mProxyAdrPort = mProxyAdr + ":" + std::to_string(mProxyPort); }

void CKonfigo::SetProxyPassword(const std::string& plain, const std::string& key) {
  // The old characters are zeroed first because the assignment may release their buffer. For the
  // same reason plain must not refer to mPassword itself: it would be blanked before it is copied.
  std::fill(mPassword.begin(), mPassword.end(), '\0');
  mPassword = plain;
  // Set for an empty password too, so MakeProxyRecord then passes an empty text instead of null.
  mHasPassword = true;
  mProxyPass = plain.empty() ? std::string() : ScramblePassword(plain, key, 128);
}

ProxyRecord MakeProxyRecord(const CKonfigo& record) {
  return ProxyRecord{record.mProxyAdrPort.c_str(), record.mProxyName.c_str(),
                     record.mHasPassword ? record.mPassword.c_str() : nullptr};
}

// ---- Scrambling -----------------------------------------------------------------------------------

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

int HexPairValue(char high, char low) { return HexDigitValue(high) * 16 + HexDigitValue(low); }

namespace {

// Needed beside HexDigitValue, which gives 0 for a foreign character and so cannot tell 'G' from
// '0'.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// An empty key would leave nothing to cycle through.
const std::string& UsableKey(const std::string& key) {
  // The result refers either to this static or to the caller's string, so the argument must live
  // as long as the reference is used.
  static const std::string fallback = kDefaultScrambleKey;
  return key.empty() ? fallback : key;
}

std::mutex gRandomMutex;
RandomGenerator gPasswordRandom;
bool gPasswordRandomSeeded = false;

// The caller must hold gRandomMutex. The mutex is not recursive, so code that already holds it
// calls this function and not SeedPasswordRandom, which would lock it again.
void SeedLocked() {
  if (gPasswordRandomSeeded) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  gPasswordRandom.Seed(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
  gPasswordRandomSeeded = true;
}

}  // namespace

void SeedPasswordRandom() {
  std::lock_guard<std::mutex> lock(gRandomMutex);
  SeedLocked();
}

std::string UnscramblePassword(const std::string& stored, const std::string& key) {
  if (stored.size() < 2 || stored.size() % 2 != 0) return std::string();
  if (!std::all_of(stored.begin(), stored.end(), IsHexDigit)) return std::string();
  const std::string& k = UsableKey(key);
  // The first pair undoes the random byte. With the stored text "1013" and a key starting with 'B'
  // (0x42), 0x13 XOR 0x10 XOR 0x42 is 0x41, the password "A".
  const int random = HexPairValue(stored[0], stored[1]);
  std::string plain;
  plain.reserve((stored.size() - 2) / 2);
  for (size_t pos = 2, i = 0; pos + 1 < stored.size(); pos += 2, ++i) {
    const int c = HexPairValue(stored[pos], stored[pos + 1]) ^ random ^ static_cast<unsigned char>(k[i % k.size()]);
    // TAB is the padding that ScramblePassword appends, so a password that itself holds a TAB or
    // NUL comes back only up to that character.
    if (c == '\t' || c == 0) break;
    plain.push_back(static_cast<char>(c));
  }
  return plain;
}

std::string ScramblePassword(const std::string& text, const std::string& key, size_t minLength,
                             RandomGenerator& random) {
  static const char kDigits[] = "0123456789ABCDEF";
  const std::string& k = UsableKey(key);
  std::string padded = text;
  // Padding hides the length of short passwords: with a minLength of 128, any text of up to 128
  // characters becomes 2 + 2 * 128 = 258 digits.
  if (padded.size() < minLength) padded.append(minLength - padded.size(), '\t');
  // The cap holds the byte at 255 should the generator return exactly 1.0, since 256 would not fit
  // into two digits.
  const int byte = std::min(255, static_cast<int>(std::floor(random.Next() * 256.0)));
  std::string out;
  out.reserve(2 + 2 * padded.size());
  auto put = [&out](int value) {
    out.push_back(kDigits[(value >> 4) & 0xF]);
    out.push_back(kDigits[value & 0xF]);
  };
  put(byte);
  for (size_t i = 0; i < padded.size(); ++i) {
    // The casts keep characters from 0x80 up from turning negative. XOR is its own inverse, so
    // UnscramblePassword applies the same three values with the same key index.
    put(static_cast<unsigned char>(padded[i]) ^ byte ^ static_cast<unsigned char>(k[i % k.size()]));
  }
  return out;
}

std::string ScramblePassword(const std::string& text, const std::string& key, size_t minLength) {
  // The lock covers both the seeding and the draw, so two threads cannot advance the shared
  // generator at once.
  std::lock_guard<std::mutex> lock(gRandomMutex);
  SeedLocked();
  return ScramblePassword(text, key, minLength, gPasswordRandom);
}

// ---- Reading --------------------------------------------------------------------------------------

namespace {

// "%d": blanks, a sign, then at least one digit; the value is clamped to the int range.
bool ReadDecimal(const std::string& text, int* value) {
  // In the loop below, strchr also finds the terminator of its blank list, so a NUL in the text
  // has to be excluded separately or it would count as a blank.
  size_t pos = 0;
  while (pos < text.size() && std::strchr(" \t\n\v\f\r", text[pos]) && text[pos] != '\0') ++pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  // Returning before the assignment leaves the caller's field as it was for texts such as "" or
  // "-".
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') return false;
  *value = cnum::ToInt(text.c_str());
  return true;
}

// Ties a key of the file to the setter of its field. The lambdas in the table capture nothing,
// which lets them convert to this plain function pointer.
struct SKeyHandler {
  const char* key;
  void (*set)(CKonfigo& record, const std::string& value, const std::string& scrambleKey);
};

const SKeyHandler kKeyHandlers[] = {
    {"SERVER", [](CKonfigo& r, const std::string& v, const std::string&) { r.mServer = v; }},
    {"PROXYADR", [](CKonfigo& r, const std::string& v, const std::string&) { r.mProxyAdr = v; }},
    {"PROXYMODE", [](CKonfigo& r, const std::string& v, const std::string&) { ReadDecimal(v, &r.mProxyMode); }},
    {"PROXYPORT", [](CKonfigo& r, const std::string& v, const std::string&) { ReadDecimal(v, &r.mProxyPort); }},
    {"PROXYNAME", [](CKonfigo& r, const std::string& v, const std::string&) { r.mProxyName = v; }},
    {"PROXYPASS",
     [](CKonfigo& r, const std::string& v, const std::string& key) {
       // Both forms of the password are taken over together: the stored text as it is, so that a
       // later write gives it back unchanged, and the unscrambled one for the HTTP client.
       SeedPasswordRandom();
       r.mProxyPass = v;
       std::fill(r.mPassword.begin(), r.mPassword.end(), '\0');
       r.mPassword = UnscramblePassword(v, key);
       r.mHasPassword = true;
     }},
};

// One line up to LF (not stored); false at the end of the file when nothing was read.
bool ReadFileLine(std::FILE* file, std::string* line) {
  line->clear();
  int c;
  bool any = false;
  while ((c = std::getc(file)) != EOF) {
    // Set for a lone LF too, which lets the caller tell an empty line from the end of the file.
    any = true;
    if (c == '\n') break;
    line->push_back(static_cast<char>(c));
  }
  return any;
}

}  // namespace

bool ReadServerConfigFile(CKonfigo& record, const std::string& fileName, const std::string& key) {
  std::FILE* file = plat::FOpen(fileName, "rb");
  if (!file) return false;
  std::string line;
  std::vector<std::string> fields;
  for (;;) {
    const bool read = ReadFileLine(file, &line);
    // The file is opened in binary mode, so the CR of a CR LF ending is still in the line and
    // would otherwise become part of the value.
    const size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.erase(end);
    fields.clear();
    if (SplitString(line, '\t', fields) >= 2) {
      for (const SKeyHandler& handler : kKeyHandlers) {
        if (fields[0] == handler.key) {
          handler.set(record, fields[1], key);
          break;
        }
      }
    }
    // Tested after the line is handled, so a last line without LF still counts. An empty line ends
    // the reading even when more lines follow.
    if (!read || line.empty() || std::feof(file)) break;
  }
  std::fclose(file);
  record.FormAddressAndPort();
  return true;
}

bool ReadServerConfigFile(CKonfigo& record, const std::string& fileName) {
  return ReadServerConfigFile(record, fileName, ScrambleKey());
}

// ---- Writing --------------------------------------------------------------------------------------

namespace {

bool HasControlCharacter(const std::string& text) {
  // The cast matters where char is signed: a byte such as 0xE4 would be negative there, compare
  // below 0x20 and get a name with an umlaut refused.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done. A signal before any
    // byte was written is retried; a result of 0 counts as failure, which keeps the loop from
    // running forever.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteServerConfigFile(const CKonfigo& record, const std::string& fileName) {
  for (const std::string* text : {&record.mServer, &record.mProxyAdr, &record.mProxyName, &record.mProxyPass}) {
    if (HasControlCharacter(*text)) return false;
  }
  const std::string path = plat::ResolvePath(fileName, plat::PathKind::File);
  struct stat st;
  // lstat looks at a link itself and not at its target, so a link to a directory passes this test
  // and is replaced by the rename below.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;

  std::string bytes;
  bytes += "SERVER\t" + record.mServer + "\r\n";
  bytes += "PROXYMODE\t" + std::to_string(record.mProxyMode) + "\r\n";
  bytes += "PROXYADR\t" + record.mProxyAdr + "\r\n";
  bytes += "PROXYPORT\t" + std::to_string(record.mProxyPort) + "\r\n";
  bytes += "PROXYNAME\t" + record.mProxyName + "\r\n";
  bytes += "PROXYPASS\t" + record.mProxyPass + "\r\n";

  // mkstemp makes the new file with mode 0600, whatever the umask; the rename replaces the old file
  // (or a link in its place) at once, so a failed write never leaves half a file.
  std::string temp = path + ".XXXXXX";
  // The call fills in the six X in place, so temp holds the real name for the rename and unlink
  // below. The file lies beside its target because rename cannot cross file systems.
  int fd = ::mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) return false;
  // fsync comes before the rename so that the name does not point to the new file until its bytes
  // have been flushed.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close stands on the left of && so that the descriptor is released after a failed write too.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}
