// The user's proxy setting as the HTTP client library reads it, in a piece of its own without libcurl,
// so that the settings tool can show the same setting that the library uses.
#pragma once
#include <string>

namespace webbrill {

// A decimal port 1 to 65535 of at most five digits and nothing else.
bool ParsePortNumber(const std::string& text, int* port);

// The user's proxy setting: the proxy environment (http_proxy, else all_proxy / ALL_PROXY) and its
// bypass list (no_proxy / NO_PROXY). The upper-case HTTP_PROXY is not read, as libcurl does not.
struct SystemProxy {
  std::string proxyList;
  std::string bypassList;
};
SystemProxy ReadSystemProxy();
// "host:port" of a proxy setting: a scheme prefix and a trailing slash are dropped, then the text must
// split at its colons into exactly two parts, the second a decimal port 1 to 65535.
bool SplitProxyHostPort(const std::string& proxyList, std::string* host, int* port);

}  // namespace webbrill
