#include "versioning/format/Manifest.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/JsonFields.h"
#include "versioning/format/SafeName.h"

using engine::Expected;
using engine::ReadFileText;

namespace versioning {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

void CheckIndex(std::int64_t index, std::size_t size, const std::string& what) {
  if (index < 0 || static_cast<std::size_t>(index) >= size)
    throw JsonFieldError(what + " index " + std::to_string(index) + " out of range");
}

ManifestBundle ReadBundle(const json& j, std::size_t index) {
  const std::string where = "bundles[" + std::to_string(index) + "]";
  ManifestBundle bundle;
  bundle.name = RequiredString(j, "name", where);
  bundle.hash = RequiredString(j, "hash", where);
  bundle.size = RequiredInt64(j, "size", where);
  bundle.offset = OptionalUInt64(j, "offset", where, 0);
  bundle.deps = OptionalInt32Array(j, "deps", where);
  if (const std::string reason = UnsafeNameReason(bundle.name); !reason.empty())
    throw JsonFieldError(where + ": unsafe bundle name: " + reason);
  if (!IsContentHash(bundle.hash)) throw JsonFieldError(where + ": malformed hash '" + bundle.hash + "'");
  if (bundle.size < 0) throw JsonFieldError(where + ": negative size");
  return bundle;
}

ManifestAsset ReadAsset(const json& j, std::size_t index) {
  const std::string where = "assets[" + std::to_string(index) + "]";
  ManifestAsset asset;
  asset.id = OptionalInt32(j, "id", where, static_cast<std::int32_t>(index));
  asset.dir = RequiredInt32(j, "dir", where);
  asset.name = RequiredString(j, "name", where);
  asset.deps = OptionalInt32Array(j, "deps", where);
  asset.bundle = RequiredInt32(j, "bundle", where);
  if (asset.name.empty()) throw JsonFieldError(where + ": empty name");
  return asset;
}

}  // namespace

std::string AssetPath(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

Expected<Manifest> ParseManifest(std::string_view text) {
  try {
    const json j = json::parse(text);
    if (!j.is_object()) throw JsonFieldError("a manifest is a JSON object");
    Manifest manifest;
    manifest.name = OptionalString(j, "name", "manifest", "");
    manifest.version = OptionalString(j, "version", "manifest", "");
    const json& bundles = RequiredArray(j, "bundles", "manifest");
    for (std::size_t i = 0; i < bundles.size(); ++i) manifest.bundles.push_back(ReadBundle(bundles[i], i));
    manifest.dirs = OptionalStringArray(j, "dirs", "manifest");
    const json& assets = RequiredArray(j, "assets", "manifest");
    for (std::size_t i = 0; i < assets.size(); ++i) manifest.assets.push_back(ReadAsset(assets[i], i));

    for (std::size_t b = 0; b < manifest.bundles.size(); ++b)
      for (auto dep : manifest.bundles[b].deps)
        CheckIndex(dep, manifest.bundles.size(), "bundles[" + std::to_string(b) + "] dependency");
    for (auto& asset : manifest.assets) {
      CheckIndex(asset.dir, manifest.dirs.size(), asset.name + ": directory");
      CheckIndex(asset.bundle, manifest.bundles.size(), asset.name + ": bundle");
      for (auto dep : asset.deps) CheckIndex(dep, manifest.bundles.size(), asset.name + ": dependency");
      asset.path = AssetPath(manifest.dirs[asset.dir], asset.name);
    }
    return manifest;
  } catch (const std::exception& e) {
    return Expected<Manifest>::Failure(std::string("invalid manifest: ") + e.what());
  }
}

Expected<Manifest> ReadManifestFile(const std::filesystem::path& file) {
  auto text = ReadFileText(file);
  if (!text) return Expected<Manifest>::Failure(text.error());
  auto manifest = ParseManifest(*text);
  if (!manifest) return Expected<Manifest>::Failure(file.filename().string() + ": " + manifest.error());
  return manifest;
}

std::string SerializeManifest(const Manifest& manifest) {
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
