#pragma once

#include <cstdint>
#include <string>

namespace versioning {

// A file packed inside the app package, and the byte offset at which its content starts there.
struct AssetLocation {
  std::string name;
  std::uint64_t offset = 0;

  bool operator==(const AssetLocation&) const = default;
};

}  // namespace versioning
