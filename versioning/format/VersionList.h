#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Expected.h"
#include "versioning/format/AssetLocation.h"
#include "versioning/format/BuildVersion.h"

namespace versioning {

inline constexpr std::string_view kVersionListFileName = "versions.json";

// The version list ("versions.json"): JSON object whose keys are the field names. Missing
// flags and a missing streamingAssets array take the defaults below; timestamp and data are
// required.
struct VersionList {
  std::int64_t timestamp = 0;  // build time of the list; larger is newer
  bool encryptionEnabled = false;
  bool binaryEnabled = false;
  bool offlineMode = false;
  bool autoUpdate = true;
  std::vector<AssetLocation> streamingAssets;
  std::vector<BuildVersion> data;

  const BuildVersion* FindBuild(std::string_view name) const;
  bool operator==(const VersionList&) const = default;
};

// Reads and checks a list: manifest and packed file names must be safe names, manifest hashes
// well-formed, sizes non-negative, build names unique.
engine::Expected<VersionList> ParseVersionList(std::string_view json);
engine::Expected<VersionList> ReadVersionListFile(const std::filesystem::path& file);

// Deterministic JSON text (fields in declaration order, two-space indent, final newline).
std::string SerializeVersionList(const VersionList& list);

}  // namespace versioning
