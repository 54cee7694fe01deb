/*
 * Converts manifests between JSON text and plain structs. Reading goes through ParseManifestTable,
 * which does the checking, and then expands the table; writing builds the JSON field by field.
 */
#include "versioning/format/Manifest.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/ManifestTable.h"

using engine::Expected;
using engine::ReadFileText;

namespace versioning {

using ordered_json = nlohmann::ordered_json;

// DirectoryHash and HasPath in ManifestTable.cpp follow this same joining rule; changed here
// alone, lookups by path would miss.
std::string AssetPath(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

Expected<Manifest> ParseManifest(std::string_view text) {
  auto table = ParseManifestTable(text);
  if (!table) return Expected<Manifest>::Failure(table.error());
  return table->ToManifest();
}

Expected<Manifest> ReadManifestFile(const std::filesystem::path& file) {
  auto text = ReadFileText(file);
  if (!text) return Expected<Manifest>::Failure(text.error());
  auto manifest = ParseManifest(*text);
  // The parser knows only the text, so the file name is added here.
  if (!manifest) return Expected<Manifest>::Failure(file.filename().string() + ": " + manifest.error());
  return manifest;
}

std::string SerializeManifest(const Manifest& manifest) {
  // ordered_json keeps keys in insertion order, so the order of the assignments below is the order
  // in the output.
  ordered_json j;
  j["name"] = manifest.name;
  j["version"] = manifest.version;
  j["bundles"] = ordered_json::array();
  for (const auto& bundle : manifest.bundles) {
    ordered_json b;
    b["name"] = bundle.name;
    b["hash"] = bundle.hash;
    b["size"] = bundle.size;
    b["offset"] = bundle.offset;
    b["deps"] = bundle.deps;
    j["bundles"].push_back(std::move(b));
  }
  j["dirs"] = manifest.dirs;
  j["assets"] = ordered_json::array();
  for (const auto& asset : manifest.assets) {
    // path is not written: reading rebuilds it from dir and name.
    ordered_json a;
    a["id"] = asset.id;
    a["dir"] = asset.dir;
    a["name"] = asset.name;
    a["deps"] = asset.deps;
    a["bundle"] = asset.bundle;
    j["assets"].push_back(std::move(a));
  }
  return j.dump(2) + "\n";
}

}  // namespace versioning
