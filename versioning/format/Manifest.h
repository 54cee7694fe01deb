#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Expected.h"
#include "versioning/format/ManifestAsset.h"
#include "versioning/format/ManifestBundle.h"

namespace versioning {

// The content of one build: its bundles, the directories of its assets and the assets.
// On disk a JSON object {"name", "version", "bundles": [...], "dirs": [...], "assets": [...]},
// bundles as {"name", "hash", "size", "offset", "deps"}, assets as {"id", "dir", "name",
// "deps", "bundle"}.
struct Manifest {
  std::string name;     // build name
  std::string version;  // version text of the build's content
  std::vector<ManifestBundle> bundles;
  std::vector<std::string> dirs;
  std::vector<ManifestAsset> assets;

  bool operator==(const Manifest&) const = default;
};

// Reads a manifest and checks it: every index in range, bundle names safe as file names,
// bundle hashes well-formed. Fills each asset's `path`.
engine::Expected<Manifest> ParseManifest(std::string_view json);
engine::Expected<Manifest> ReadManifestFile(const std::filesystem::path& file);

// Deterministic JSON text (fixed key order, two-space indent, final newline).
std::string SerializeManifest(const Manifest& manifest);

// dirs[dir] + "/" + name, or just name when the directory text is empty.
std::string AssetPath(const std::string& dir, const std::string& name);

}  // namespace versioning
