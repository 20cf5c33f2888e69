// Request targets and server addresses from arbitrary bytes: a built target never holds a byte that
// could end the request line or a header, and always begins with "/".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "webclient/WebbrillClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string target;
  if (webbrill::EncodeRequestPath(text, &target)) {
    if (target.empty() || target[0] != '/') std::abort();
    for (unsigned char c : target) {
      if (c <= 0x20 || c >= 0x7F || c == '#') std::abort();
    }
    if (target.size() > 3 * text.size() + 1) std::abort();
  } else if (text.find_first_of("\r\n") == std::string::npos) {
    std::abort();
  }
  webbrill::HostPort server;
  if (webbrill::ParseHostPort(text, &server)) {
    if (server.host.empty() || server.port < 1 || server.port > 65535) std::abort();
    if (server.host.find_first_of(":/@ \r\n?#") != std::string::npos) std::abort();
  }
  std::string host;
  int port = 0;
  if (webbrill::SplitProxyHostPort(text, &host, &port) && (host.empty() || port < 1 || port > 65535)) {
    std::abort();
  }
  std::string path;
  if (webbrill::ParseUrl(text, &host, &path) && host.find('/') != std::string::npos) std::abort();
  return 0;
}
