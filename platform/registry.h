// Read-only registry stores: the machine-wide text store /etc/terrax/registry.txt (owned by root, not
// writable by group or others, else ignored) and the user's $XDG_CONFIG_HOME/terrax/registry.txt
// (owned by the user or root, not writable by group or others). HKEY_LOCAL_MACHINE keys are read from
// both, a value of the machine-wide store first; HKEY_CURRENT_USER keys from the user's store only.
// Key and value names compare without case. TERRAX_REGISTRY_FILE names one store that replaces both
// (tests; it may belong to the user). The text format: platform/registry_text.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class RegistryRoot { LocalMachine, CurrentUser };

enum : uint32_t { REG_TYPE_NONE = 0, REG_TYPE_SZ = 1, REG_TYPE_BINARY = 3, REG_TYPE_DWORD = 4 };

struct RegistryKeyData;
using RegistryKey = RegistryKeyData*;

// Opens an existing key ("SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax"); null when it does not exist.
RegistryKey RegistryOpenKey(RegistryRoot root, const std::string& path);
// Reads a value of an open key: its type and bytes (a text with its terminating zero). False when the
// value does not exist.
bool RegistryQueryValue(RegistryKey key, const std::string& name, uint32_t* type, std::vector<unsigned char>* data);
void RegistryCloseKey(RegistryKey key);

}  // namespace plat
