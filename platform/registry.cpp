/*
 * Answers registry queries from text files. RegistryOpenKey picks the stores for a root, reads
 * each one that passes the ownership and size checks, parses it into a flat list of values and
 * keeps those of the wanted key. The resulting handle is a snapshot: RegistryQueryValue searches
 * it without touching the files, so later edits show up only after the key is opened again. The
 * caller owns the handle and must pass it to RegistryCloseKey. Names compare without ASCII case
 * throughout.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/registry_text.h"

namespace plat {

// What a RegistryKey points to: the values directly in the key, with no two names equal without
// case, since RegistryOpenKey merges duplicates.
struct RegistryKeyData {
  struct Value {
    std::string name;
    uint32_t type;
    std::vector<unsigned char> data;
  };
  std::vector<Value> values;
};

namespace {

constexpr const char* kMachineStore = "/etc/terrax/registry.txt";
constexpr off_t kMaxStoreSize = 1 << 20;

unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A quoted text at s[pos] ('"'); pos moves behind the closing quote. False when it is not closed.
bool ParseQuoted(const std::string& s, size_t& pos, std::string& out) {
  out.clear();
  for (size_t i = pos + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
    } else if (s[i] == '"') {
      pos = i + 1;
      return true;
    } else {
      out += s[i];
    }
  }
  return false;
}

// The value 0 to 15 of a digit in either case, or -1, which callers must test before they use it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= s.size() || Lower(static_cast<unsigned char>(s[i])) != Lower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Accepts three forms: a quoted string, dword: and hex:. Text in any other form is refused. On
// false, data may hold bytes parsed so far, so callers must go by the result.
bool ParseData(const std::string& text, uint32_t& type, std::vector<unsigned char>& data) {
  data.clear();
  if (!text.empty() && text[0] == '"') {
    size_t pos = 0;
    std::string value;
    // Anything but blanks behind the closing quote makes the whole value invalid.
    if (!ParseQuoted(text, pos, value) || !Trim(text.substr(pos)).empty()) return false;
    type = REG_TYPE_SZ;
    data.assign(value.begin(), value.end());
    // Strings carry their terminating zero in the data, so "ab" takes 3 bytes.
    data.push_back(0);
    return true;
  }
  if (StartsNoCase(text, "dword:")) {
    std::string digits = Trim(text.substr(6));
    // More than 8 hex digits would overflow 32 bits; fewer are fine.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t v = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    type = REG_TYPE_DWORD;
    // Stored low byte first: "dword:1f" becomes 1f 00 00 00.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return true;
  }
  if (StartsNoCase(text, "hex:")) {
    std::string rest = text.substr(4);
    size_t pos = 0;
    // "<=" allows one more pass at the end of the text, so an empty list or a trailing comma is
    // seen. "01,ff" gives two bytes, while "01," fails because its last item is empty.
    while (pos <= rest.size()) {
      size_t comma = rest.find(',', pos);
      if (comma == std::string::npos) comma = rest.size();
      std::string byte = Trim(rest.substr(pos, comma - pos));
      pos = comma + 1;
      if (byte.empty() && comma == rest.size() && data.empty()) break;  // "hex:" holds no bytes
      if (byte.size() != 2 || HexDigit(byte[0]) < 0 || HexDigit(byte[1]) < 0) return false;
      data.push_back(static_cast<unsigned char>(HexDigit(byte[0]) * 16 + HexDigit(byte[1])));
    }
    type = REG_TYPE_BINARY;
    return true;
  }
  return false;
}

// Takes the long and the short spelling of two roots. For others it returns false and leaves root
// unchanged.
bool ParseRoot(const std::string& name, RegistryRoot& root) {
  if (RegistryNamesEqual(name, "HKEY_LOCAL_MACHINE") || RegistryNamesEqual(name, "HKLM")) {
    root = RegistryRoot::LocalMachine;
    return true;
  }
  if (RegistryNamesEqual(name, "HKEY_CURRENT_USER") || RegistryNamesEqual(name, "HKCU")) {
    root = RegistryRoot::CurrentUser;
    return true;
  }
  return false;
}

// Reads a store file when it can be trusted: a regular file of at most 1 MiB, owned by root (or by
// the calling user when ownUserTrusted) and not writable by group or others. Anyone else who could
// write it could choose the program that the bridge starts.
bool ReadTrustedStore(const std::string& path, bool ownUserTrusted, std::string& text) {
  // O_NONBLOCK keeps a pipe at this path from blocking the open; the regular-file check below then
  // turns it away.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st{};
  // The checks use the open descriptor, so they apply to the very file that is read, even if the
  // path is replaced meanwhile. 022 masks the write bits of group and others.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 022) == 0 &&
            (st.st_uid == 0 || (ownUserTrusted && st.st_uid == geteuid())) &&
            st.st_size <= kMaxStoreSize;
  text.clear();
  char buf[8192];
  while (ok) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) ok = false;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    // The size is checked again while reading, because the file can grow after fstat.
    if (text.size() > static_cast<size_t>(kMaxStoreSize)) ok = false;
  }
  close(fd);
  return ok;
}

struct Store {
  std::string path;
  bool ownUserTrusted;
};

std::vector<Store> StoresFor(RegistryRoot root) {
  const char* env = std::getenv("TERRAX_REGISTRY_FILE");
  // A non-empty variable replaces the whole list for either root, so the machine-wide store is
  // then not consulted.
  if (env != nullptr && env[0] != '\0') return {{env, true}};
  std::vector<Store> stores;
  // The order matters, as RegistryOpenKey gives earlier stores precedence.
  if (root == RegistryRoot::LocalMachine) stores.push_back({kMachineStore, false});
  stores.push_back({UserConfigDir() + "/terrax/registry.txt", true});
  return stores;
}

// Compares whole parts, so Software\App\Sub is below Software\App, but Software\Apple is not.
bool KeyAtOrBelow(const std::vector<std::string>& key, const std::vector<std::string>& wanted) {
  if (key.size() < wanted.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (!RegistryNamesEqual(key[i], wanted[i])) return false;
  }
  return true;
}

}  // namespace

bool RegistryNamesEqual(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::vector<std::string> SplitRegistryKey(const std::string& path) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('\\', pos);
    if (end == std::string::npos) end = path.size();
    // Skips empty parts, so leading, trailing and doubled backslashes make no difference: "\a\\b\"
    // gives a and b.
    if (end > pos) parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

// Parses line by line and skips what it cannot read, so one bad line does not cost the rest of the
// store. Duplicates stay in the list in file order; RegistryOpenKey settles them.
std::vector<RegistryTextValue> ParseRegistryText(const std::string& text) {
  std::vector<RegistryTextValue> values;
  bool inKey = false;
  RegistryRoot root = RegistryRoot::LocalMachine;
  std::vector<std::string> key;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // Cleared before the header is checked: values under a malformed header or an unknown root
      // are dropped instead of landing in the previous key.
      inKey = false;
      if (line.back() != ']') continue;
      std::vector<std::string> parts = SplitRegistryKey(line.substr(1, line.size() - 2));
      if (parts.empty() || !ParseRoot(Trim(parts[0]), root)) continue;
      // The root is split off: [HKLM\Software\X] gives LocalMachine and the parts Software and X.
      key.assign(parts.begin() + 1, parts.end());
      inKey = true;
      continue;
    }
    if (!inKey) continue;
    RegistryTextValue v{root, key, std::string(), REG_TYPE_NONE, {}};
    size_t eq;
    if (line[0] == '"') {
      size_t after = 0;
      if (!ParseQuoted(line, after, v.name)) continue;
      // The search starts behind the closing quote, so a quoted name may itself contain '='.
      eq = line.find_first_not_of(" \t", after);
      if (eq == std::string::npos || line[eq] != '=') continue;
    } else {
      // An unquoted name ends at the first '=', so path="x=y" still yields the name path and the
      // text x=y.
      eq = line.find('=');
      if (eq == std::string::npos) continue;
      v.name = Trim(line.substr(0, eq));
    }
    if (!ParseData(Trim(line.substr(eq + 1)), v.type, v.data)) continue;
    values.push_back(std::move(v));
  }
  return values;
}

// Returns a handle when some readable store has a value in the key or below it. A header without
// values leaves no trace in the parsed list, so such a key counts as absent.
RegistryKey RegistryOpenKey(RegistryRoot root, const std::string& path) {
  const std::vector<std::string> wanted = SplitRegistryKey(path);
  bool found = false;
  auto key = std::make_unique<RegistryKeyData>();
  // The first store that has a value gives it: the machine-wide store before the user's.
  for (const Store& store : StoresFor(root)) {
    std::string text;
    if (!ReadTrustedStore(store.path, store.ownUserTrusted, text)) continue;
    std::vector<RegistryKeyData::Value> fromStore;
    for (RegistryTextValue& v : ParseRegistryText(text)) {
      if (v.root != root || !KeyAtOrBelow(v.key, wanted)) continue;
      // Set before the depth check, so a key that has values only in its subkeys still opens, with
      // no values of its own.
      found = true;
      if (v.key.size() != wanted.size()) continue;
      bool known = false;
      // key->values holds only earlier stores at this point, as this store's values wait in
      // fromStore. That keeps the rule between stores apart from the rule within one.
      for (const RegistryKeyData::Value& k : key->values) known = known || RegistryNamesEqual(k.name, v.name);
      if (known) continue;
      // Within one store a later line replaces an earlier one.
      bool replaced = false;
      for (RegistryKeyData::Value& k : fromStore) {
        if (RegistryNamesEqual(k.name, v.name)) {
          k = {std::move(v.name), v.type, std::move(v.data)};
          replaced = true;
          break;
        }
      }
      if (!replaced) fromStore.push_back({std::move(v.name), v.type, std::move(v.data)});
    }
    for (RegistryKeyData::Value& v : fromStore) key->values.push_back(std::move(v));
  }
  // When nothing was found, the unique_ptr frees the empty key; otherwise ownership passes to the
  // caller.
  return found ? key.release() : nullptr;
}

// Either output pointer may be null, which allows a plain test for existence. When the name is
// missing, neither output is written.
bool RegistryQueryValue(RegistryKey key, const std::string& name, uint32_t* type,
                        std::vector<unsigned char>* data) {
  if (key == nullptr) return false;
  for (const RegistryKeyData::Value& v : key->values) {
    if (!RegistryNamesEqual(v.name, name)) continue;
    if (type != nullptr) *type = v.type;
    if (data != nullptr) *data = v.data;
    return true;
  }
  return false;
}

// Deleting null does nothing, so the result of a failed open may be passed as well.
void RegistryCloseKey(RegistryKey key) { delete key; }

}  // namespace plat
