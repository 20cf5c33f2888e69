// The text format of the registry stores (see README.md, "Registry stores"):
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Norvane GmbH\Velmora Minoka-Terrax]
//   "directory"="/opt/terrax"
//   "Bundesland_BY"=dword:00000001
//   "Raw"=hex:01,02,ff
//
// A line is a comment (";" or "#"), a key in brackets that begins with its root (HKEY_LOCAL_MACHINE
// or HKLM, HKEY_CURRENT_USER or HKCU), or a value of the key above it. Names may be quoted (inside the
// quotes a backslash before a backslash or a quote stands for that character) or bare; text values are
// quoted the same way. Lines that fit none of these are skipped. CR LF and LF line ends are both read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace plat {

struct RegistryTextValue {
  RegistryRoot root;
  std::vector<std::string> key;  // the key's parts below the root, as written
  std::string name;
  uint32_t type;                     // REG_TYPE_SZ, REG_TYPE_DWORD or REG_TYPE_BINARY
  std::vector<unsigned char> data;   // a text with its terminating zero; a DWORD little-endian
};

// Every value of a store text, in file order.
std::vector<RegistryTextValue> ParseRegistryText(const std::string& text);

// Splits a key path at its backslashes, dropping empty parts.
std::vector<std::string> SplitRegistryKey(const std::string& path);

// Names compare without case (ASCII letters).
bool RegistryNamesEqual(const std::string& a, const std::string& b);

}  // namespace plat
