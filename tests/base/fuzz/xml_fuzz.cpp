// Feeds arbitrary bytes to the XML reader and searches the tree it builds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  // A copy of exactly the input's size, so that reading past it is caught.
  std::vector<char> text(data, data + size);
  CXml xml;
  xml.Parse(text.data(), static_cast<int32_t>(text.size()));
  std::vector<CXmlKnot*> found;
  std::vector<int32_t> depths;
  xml.Find(nullptr, "a", found, depths, -1);
  xml.Find(nullptr, "", found, depths, 2);
  if (!found.empty()) xml.Find(found.back(), "b", found, depths, 1);
  return 0;
}
