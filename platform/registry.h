// Read-only registry stores: a machine-wide text store (root-owned, not writable by others, else
// ignored) and a per-user one. Key and value names compare without case. TERRAX_REGISTRY_FILE points
// tests at a store of their own.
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
