// Cuts arbitrary bytes, fed in pieces, into requests and names them as the bridge does. The first
// byte chooses the size of the pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/InternetServer.h"
#include "bridge/TerraxIserver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  CRequestBuffer buffer(CInternetServer::kDefaultRequestLimit);
  std::string request, name;
  size_t handed = 0;
  for (size_t i = 0; i < n; i += piece) {
    if (!buffer.Append(bytes + i, piece < n - i ? piece : n - i)) break;
    while (buffer.Next(&request)) {
      // A request ends with its empty line, and nothing is handed over twice.
      if (request.empty() || request.back() != '\n') std::abort();
      const size_t last = request.find_last_of('\n', request.size() - 2);
      const size_t lastLine = request.size() - (last == std::string::npos ? 0 : last + 1);
      if (request.size() >= 2 && lastLine > 2) std::abort();
      handed += request.size();
      if (handed > n) std::abort();
      if (!GetRequestName(request.c_str(), &name)) continue;
      if (name.find_first_of(" \r\n") != std::string::npos) std::abort();
      if (request.find(name) == std::string::npos) std::abort();
      const ETerraxRequest kind = ClassifyRequest(name);
      if (kind == ETerraxRequest::Forward && name.size() + 1 > kTerraxPipeBuffer) std::abort();
      if (kind == ETerraxRequest::Quit && name != "cmd=quit") std::abort();
      EditionForRequest(name);
    }
    if (buffer.Size() > CInternetServer::kDefaultRequestLimit) std::abort();
  }
  return 0;
}
