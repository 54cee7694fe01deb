#include "versioning/format/VersionList.h"

#include <nlohmann/json.hpp>
#include <set>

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

BuildVersion ReadBuildVersion(const json& j, std::size_t index) {
  const std::string where = "data[" + std::to_string(index) + "]";
  BuildVersion build;
  build.name = RequiredString(j, "name", where);
  build.file = RequiredString(j, "file", where);
  build.size = RequiredInt64(j, "size", where);
  build.hash = RequiredString(j, "hash", where);
  if (build.name.empty()) throw JsonFieldError(where + ": empty build name");
  if (const std::string reason = UnsafeNameReason(build.file); !reason.empty())
    throw JsonFieldError(where + ": unsafe file name: " + reason);
  if (build.size < 0) throw JsonFieldError(where + ": negative size");
  if (!IsContentHash(build.hash)) throw JsonFieldError(where + ": malformed hash '" + build.hash + "'");
  return build;
}

AssetLocation ReadLocation(const json& j, std::size_t index) {
  const std::string where = "streamingAssets[" + std::to_string(index) + "]";
  AssetLocation location;
  location.name = RequiredString(j, "name", where);
  location.offset = OptionalUInt64(j, "offset", where, 0);
  if (const std::string reason = UnsafeNameReason(location.name); !reason.empty())
    throw JsonFieldError(where + ": unsafe name: " + reason);
  return location;
}

}  // namespace

const BuildVersion* VersionList::FindBuild(std::string_view name) const {
  for (const auto& build : data)
    if (build.name == name) return &build;
  return nullptr;
}

Expected<VersionList> ParseVersionList(std::string_view text) {
  try {
    const json j = json::parse(text);
    if (!j.is_object()) throw JsonFieldError("a version list is a JSON object");
    const std::string where = "versions";
    VersionList list;
    list.timestamp = RequiredInt64(j, "timestamp", where);
    list.encryptionEnabled = OptionalBool(j, "encryptionEnabled", where, list.encryptionEnabled);
    list.binaryEnabled = OptionalBool(j, "binaryEnabled", where, list.binaryEnabled);
    list.offlineMode = OptionalBool(j, "offlineMode", where, list.offlineMode);
    list.autoUpdate = OptionalBool(j, "autoUpdate", where, list.autoUpdate);
    if (j.contains("streamingAssets") && !j["streamingAssets"].is_null()) {
      const json& locations = RequiredArray(j, "streamingAssets", where);
      for (std::size_t i = 0; i < locations.size(); ++i) list.streamingAssets.push_back(ReadLocation(locations[i], i));
    }
    const json& data = RequiredArray(j, "data", where);
    std::set<std::string> names;
    for (std::size_t i = 0; i < data.size(); ++i) {
      list.data.push_back(ReadBuildVersion(data[i], i));
      if (!names.insert(list.data.back().name).second)
        throw JsonFieldError("build " + list.data.back().name + " is listed twice");
    }
    return list;
  } catch (const std::exception& e) {
    return Expected<VersionList>::Failure(std::string("invalid version list: ") + e.what());
  }
}

Expected<VersionList> ReadVersionListFile(const std::filesystem::path& file) {
  auto text = ReadFileText(file);
  if (!text) return Expected<VersionList>::Failure(text.error());
  return ParseVersionList(*text);
}

std::string SerializeVersionList(const VersionList& list) {
  ordered_json j;
  j["timestamp"] = list.timestamp;
  j["encryptionEnabled"] = list.encryptionEnabled;
  j["binaryEnabled"] = list.binaryEnabled;
  j["offlineMode"] = list.offlineMode;
  j["autoUpdate"] = list.autoUpdate;
  j["streamingAssets"] = ordered_json::array();
  for (const auto& location : list.streamingAssets)
    j["streamingAssets"].push_back(ordered_json{{"name", location.name}, {"offset", location.offset}});
  j["data"] = ordered_json::array();
  for (const auto& build : list.data)
    j["data"].push_back(
        ordered_json{{"name", build.name}, {"file", build.file}, {"size", build.size}, {"hash", build.hash}});
  return j.dump(2) + "\n";
}

}  // namespace versioning
