/*
 * Turns the packer's JSON text into a checked BuildDescription. Small readers fetch one key each
 * and throw on a wrong type, and ParseBuildDescription runs them over the settings, then the
 * bundles, then the builds, because builds are checked against the bundle names gathered before.
 * The first problem found ends the parse and comes back as a failed Expected rather than an
 * exception. Keys that no reader asks for are ignored.
 */
#include "tools/pack/BuildDescription.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/SafeName.h"

namespace pack {

using json = nlohmann::json;
using engine::Expected;

namespace {

// Carries a reader's message up to the catch in ParseBuildDescription.
struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An explicit null counts as an absent key, so a null version reads as not given. The result
// points into `j` and is valid only as long as that document lives.
const json* Find(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

// An absent optional key gives an empty string. A required key must be present and a string, but
// may still be empty; callers check the content.
std::string String(const json& j, const char* key, const std::string& where, bool required) {
  const json* value = Find(j, key);
  if (value == nullptr) {
    if (required) throw DescriptionError(where + ": \"" + key + "\" is missing");
    return {};
  }
  if (!value->is_string()) throw DescriptionError(where + ": \"" + key + "\" must be a string");
  return value->get<std::string>();
}

// An absent key and an empty array both give an empty list, so callers that need at least one
// entry test for that themselves.
std::vector<std::string> Strings(const json& j, const char* key, const std::string& where) {
  std::vector<std::string> out;
  const json* value = Find(j, key);
  if (value == nullptr) return out;
  if (!value->is_array()) throw DescriptionError(where + ": \"" + key + "\" must be an array of strings");
  for (const auto& item : *value) {
    if (!item.is_string()) throw DescriptionError(where + ": \"" + key + "\" must be an array of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

bool Bool(const json& j, const char* key, bool fallback) {
  const json* value = Find(j, key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) throw DescriptionError(std::string("settings: \"") + key + "\" must be true or false");
  return value->get<bool>();
}

// Brings different spellings of a folder to one form, because the packer compares folders as plain
// strings: "./ui/" becomes "ui", while "." and "./" become "", the whole asset folder. Trailing
// slashes go first so that "./" is reduced to "." before that test.
std::string NormalisedFolder(std::string folder, const std::string& where) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (folder == "." || folder.empty()) return {};
  if (folder.rfind("./", 0) == 0) folder.erase(0, 2);
  if (!versioning::IsSafeName(folder))
    throw DescriptionError(where + ": folder \"" + folder + "\" must lie inside the asset folder (" +
                           versioning::UnsafeNameReason(folder) + ")");
  return folder;
}

PackSettings ReadSettings(const json& j) {
  PackSettings settings;
  const json* s = Find(j, "settings");
  if (s == nullptr) return settings;
  if (!s->is_object()) throw DescriptionError("\"settings\" must be an object");
  // Each current member is passed as its own fallback, so the defaults are kept in PackSettings
  // alone.
  settings.encryptionEnabled = Bool(*s, "encryptionEnabled", settings.encryptionEnabled);
  settings.binaryEnabled = Bool(*s, "binaryEnabled", settings.binaryEnabled);
  settings.offlineMode = Bool(*s, "offlineMode", settings.offlineMode);
  settings.autoUpdate = Bool(*s, "autoUpdate", settings.autoUpdate);
  settings.streamingAssets = Bool(*s, "streamingAssets", settings.streamingAssets);
  if (const json* offset = Find(*s, "bundleOffset")) {
    // The type test comes before the conversion and turns away negative numbers, fractions and
    // strings. 1u << 20 is 1048576, which is itself still allowed.
    if (!offset->is_number_unsigned() || offset->get<std::uint64_t>() > (1u << 20))
      throw DescriptionError("settings: \"bundleOffset\" must be an integer from 0 to 1048576");
    settings.bundleOffset = offset->get<std::uint64_t>();
  }
  return settings;
}

}  // namespace

// A name of 100 characters passes and one of 101 does not. Refusing a leading '.' also rules out
// "." and "..", and '/' is not in the accepted set, so a name cannot add a path component.
bool IsValidPackName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.size() > 100) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

Expected<BuildDescription> ParseBuildDescription(std::string_view text) {
  try {
    const json j = json::parse(text);
    if (!j.is_object()) throw DescriptionError("the build description must be a JSON object");
    BuildDescription description;
    description.settings = ReadSettings(j);

    const json* bundles = Find(j, "bundles");
    if (bundles == nullptr || !bundles->is_array() || bundles->empty())
      throw DescriptionError("\"bundles\" must be a non-empty array");
    // Holds the names seen so far to catch duplicates; once complete, it also serves to check the
    // deps and the builds.
    std::set<std::string> bundleNames;
    for (std::size_t i = 0; i < bundles->size(); ++i) {
      const json& b = (*bundles)[i];
      // Errors give the zero-based position, such as bundles[2], since the name itself may be
      // missing or wrong.
      const std::string where = "bundles[" + std::to_string(i) + "]";
      if (!b.is_object()) throw DescriptionError(where + " must be an object");
      BundleDescription bundle;
      bundle.name = String(b, "name", where, true);
      if (!IsValidPackName(bundle.name))
        throw DescriptionError(where + ": bundle name \"" + bundle.name +
                               "\" may hold only letters, digits, '.', '_', '-'");
      if (!bundleNames.insert(bundle.name).second)
        throw DescriptionError("bundle \"" + bundle.name + "\" is defined twice");
      for (auto& folder : Strings(b, "folders", where)) bundle.folders.push_back(NormalisedFolder(folder, where));
      // An empty list is refused, but a list holding just "" has one entry and takes in the whole
      // asset folder.
      if (bundle.folders.empty()) throw DescriptionError(where + ": \"folders\" must name at least one folder");
      bundle.deps = Strings(b, "deps", where);
      description.bundles.push_back(std::move(bundle));
    }
    // Deps are checked only after all bundles are read, so a bundle may depend on one defined
    // further down. A bundle that names itself passes here; the packer skips that entry.
    for (const auto& bundle : description.bundles)
      for (const auto& dep : bundle.deps)
        if (!bundleNames.count(dep))
          throw DescriptionError("bundle \"" + bundle.name + "\" depends on unknown bundle \"" + dep + "\"");

    const json* builds = Find(j, "builds");
    // The implied build has an empty version and lists the bundles in the order they were
    // described.
    if (builds == nullptr) {
      BuildDescriptionEntry all{"default", "", {}};
      for (const auto& bundle : description.bundles) all.bundles.push_back(bundle.name);
      description.builds.push_back(std::move(all));
      return description;
    }
    // Only an absent or null key brings the default build; an empty array is an error.
    if (!builds->is_array() || builds->empty()) throw DescriptionError("\"builds\" must be a non-empty array");
    std::set<std::string> buildNames;
    for (std::size_t i = 0; i < builds->size(); ++i) {
      const json& b = (*builds)[i];
      const std::string where = "builds[" + std::to_string(i) + "]";
      if (!b.is_object()) throw DescriptionError(where + " must be an object");
      BuildDescriptionEntry build;
      build.name = String(b, "name", where, true);
      if (!IsValidPackName(build.name))
        throw DescriptionError(where + ": build name \"" + build.name +
                               "\" may hold only letters, digits, '.', '_', '-'");
      if (!buildNames.insert(build.name).second)
        throw DescriptionError("build \"" + build.name + "\" is defined twice");
      build.version = String(b, "version", where, false);
      build.bundles = Strings(b, "bundles", where);
      if (build.bundles.empty()) throw DescriptionError(where + ": \"bundles\" must name at least one bundle");
      // Repeated names are accepted here, as BuildManifest adds each bundle once.
      for (const auto& name : build.bundles)
        if (!bundleNames.count(name))
          throw DescriptionError("build \"" + build.name + "\" names unknown bundle \"" + name + "\"");
      description.builds.push_back(std::move(build));
    }
    return description;
  } catch (const std::exception& e) {
    return Expected<BuildDescription>::Failure(std::string("invalid build description: ") + e.what());
  }
}

// A read error is passed on unchanged; only parse errors get the "invalid build description"
// prefix.
Expected<BuildDescription> ReadBuildDescription(const std::filesystem::path& file) {
  auto text = engine::ReadFileText(file);
  if (!text) return Expected<BuildDescription>::Failure(text.error());
  return ParseBuildDescription(*text);
}

}  // namespace pack
