#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace versioning {

// One bundle of a manifest.
struct ManifestBundle {
  std::string name;                // bundle name, stable across versions
  std::string hash;                // content hash of the bundle file
  std::int64_t size = 0;           // bytes of the bundle file
  std::uint64_t offset = 0;        // length of the leading block before the bundle's header
  std::vector<std::int32_t> deps;  // indexes of the bundles this bundle's assets refer to

  // The bundle's file name on the content server and in the download folder, unique per
  // version: name + "_" + hash + ".bundle".
  std::string NameWithHash() const { return name + "_" + hash + ".bundle"; }

  bool operator==(const ManifestBundle&) const = default;
};

}  // namespace versioning
