#pragma once

#include <filesystem>

#include "versioning/format/BuildVersion.h"
#include "versioning/format/ManifestTable.h"

namespace versioning {

// A manifest in the version data, with the list entry it was loaded for and where from.
struct LoadedManifest {
  BuildVersion build;
  ManifestTable manifest;
  std::filesystem::path path;  // the file it was read from (download folder or app package)
};

}  // namespace versioning
