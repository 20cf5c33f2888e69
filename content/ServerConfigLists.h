// Lists of the server configuration that the interface reads: the online links by key and the
// atlas pages of the map view by atlas code.
#pragma once
#include <cstdint>
#include <string>

struct SOnlineLink {
  std::string mUrl;
  std::string mKey;
};

struct SServerAtlasInfo {
  int32_t mAtlasCode = 0;
  std::string mHost;
  std::string mArticleId;
};
