#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Expected.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/VersionList.h"

namespace pack {

struct PackOptions {
  std::filesystem::path assetsDir;
  std::filesystem::path buildsFile;
  std::filesystem::path outDir;
  std::optional<std::filesystem::path> keyFile;  // PEM Ed25519 private key; signs versions.json
  std::optional<std::int64_t> timestamp;         // default: now, in milliseconds since 1970
  std::string platform = "Android";
};

struct PackResult {
  std::filesystem::path platformDir;  // outDir / platform
  versioning::VersionList versionList;
  std::vector<versioning::Manifest> manifests;  // in build order
  bool signedList = false;
};

// Packs an asset folder into bundles, one manifest per build and "versions.json" under
// outDir/platform. Asset paths are the files' paths relative to the asset folder. Everything
// except the version list's timestamp depends only on the input, so packing the same input
// twice gives the same bytes. Progress lines go to `out`.
engine::Expected<PackResult> PackContent(const PackOptions& options, std::ostream& out);

}  // namespace pack
