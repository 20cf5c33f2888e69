/*
 * Reads the user's proxy setting from the process environment and checks its text. An unset
 * variable and an empty one count the same. The splitter here and ParseHostPort in the client
 * share one strict port check.
 */
#include "webclient/SystemProxy.h"

#include <cstdlib>

namespace webbrill {

bool ParsePortNumber(const std::string& text, int* port) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  // The five-character limit keeps value at 99999 or less, so the sum cannot overflow; leading
  // zeros pass, and "00080" gives 80.
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  *port = value;
  return true;
}

namespace {
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}
}  // namespace

SystemProxy ReadSystemProxy() {
  SystemProxy proxy;
  for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
    proxy.proxyList = Env(name);
    if (!proxy.proxyList.empty()) break;
  }
  proxy.bypassList = Env("no_proxy");
  if (proxy.bypassList.empty()) proxy.bypassList = Env("NO_PROXY");
  return proxy;
}

bool SplitProxyHostPort(const std::string& proxyList, std::string* host, int* port) {
  std::string text = proxyList;
  size_t scheme = text.find("://");
  if (scheme != std::string::npos) text.erase(0, scheme + 3);
  if (!text.empty() && text.back() == '/') text.pop_back();
  size_t colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
  std::string name = text.substr(0, colon);
  int value = 0;
  if (name.empty() || !ParsePortNumber(text.substr(colon + 1), &value)) return false;
  *host = name;
  *port = value;
  return true;
}

}  // namespace webbrill
