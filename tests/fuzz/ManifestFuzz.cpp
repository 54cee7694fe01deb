// A version file (manifest) named by the version list; an accepted one must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "versioning/format/Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto manifest = versioning::ParseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!manifest) return 0;
  auto again = versioning::ParseManifest(versioning::SerializeManifest(*manifest));
  if (!again || !(*again == *manifest)) std::abort();
  return 0;
}
