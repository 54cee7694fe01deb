#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace versioning {

// One asset of a manifest. Stored under the keys id, dir, name, deps and bundle; `path` is not
// stored but filled when the manifest is read: the directory text, "/", the name.
struct ManifestAsset {
  std::int32_t id = 0;             // index of the asset in its manifest
  std::int32_t dir = 0;            // index into the manifest's directories
  std::string name;                // file name within that directory
  std::vector<std::int32_t> deps;  // indexes of the bundles the asset needs besides its own
  std::int32_t bundle = 0;         // index of the bundle holding the asset
  std::string path;                // full asset path

  bool operator==(const ManifestAsset&) const = default;
};

}  // namespace versioning
