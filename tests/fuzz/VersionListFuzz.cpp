// The content server's version list ("versions.json"); an accepted list must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "versioning/format/VersionList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto list = versioning::ParseVersionList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!list) return 0;
  auto again = versioning::ParseVersionList(versioning::SerializeVersionList(*list));
  if (!again || !(*again == *list)) std::abort();
  return 0;
}
