#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Expected.h"

namespace pack {

// One bundle: the asset folders (or single files) whose files it holds, and the bundles it
// declares as dependencies beyond those found from references.
struct BundleDescription {
  std::string name;
  std::vector<std::string> folders;  // relative to the asset folder, '/' separated; "" = everything
  std::vector<std::string> deps;
};

// One build: a manifest listing these bundles (and the bundles they depend on).
struct BuildDescriptionEntry {
  std::string name;
  std::string version;
  std::vector<std::string> bundles;
};

struct PackSettings {
  bool encryptionEnabled = false;
  bool binaryEnabled = false;
  bool offlineMode = false;
  bool autoUpdate = true;
  std::uint64_t bundleOffset = 0;  // length of the leading block written before every bundle header
  bool streamingAssets = false;    // list every bundle in the version list's streamingAssets
};

// The packer's input, a JSON file:
//   {"settings": {...}, "bundles": [{"name", "folders", "deps"}], "builds": [{"name", "version", "bundles"}]}
// Without "builds", one build "default" holds every bundle.
struct BuildDescription {
  PackSettings settings;
  std::vector<BundleDescription> bundles;
  std::vector<BuildDescriptionEntry> builds;
};

engine::Expected<BuildDescription> ParseBuildDescription(std::string_view json);
engine::Expected<BuildDescription> ReadBuildDescription(const std::filesystem::path& file);

// Bundle and build names become parts of file names: letters, digits, '.', '_' and '-', not
// starting with '.'.
bool IsValidPackName(std::string_view name);

}  // namespace pack
