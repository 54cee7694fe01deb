/*
 * Asks the process-wide hooks for an asset's short name and keeps it in this object's table,
 * through which Resolve turns names back into paths.
 */
#include "versioning/manager/AssetAliases.h"

#include "versioning/manager/VersionManager.h"

namespace versioning {

std::vector<AssetAliases::Hook>& AssetAliases::Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

void AssetAliases::AddHook(Hook hook) {
  if (hook) Hooks().push_back(std::move(hook));
}

void AssetAliases::ClearHooks() { Hooks().clear(); }

size_t AssetAliases::hookCount() { return Hooks().size(); }

std::string AssetAliases::AliasOf(const std::string& assetPath) {
  std::string alias;
  const auto hooks = Hooks();  // a hook may register others while it runs
  // Later results overwrite earlier ones, even with nothing: "a" followed by an empty string
  // leaves no alias.
  for (const auto& hook : hooks) alias = hook(assetPath);
  return alias;
}

void AssetAliases::Register(const std::string& assetPath) {
  if (Hooks().empty()) return;
  std::string alias = AliasOf(assetPath);
  if (alias.empty()) return;
  // An existing entry is left as it is, so registering the same path twice is silent.
  auto [found, added] = table_.emplace(alias, assetPath);
  if (!added && found->second != assetPath) versions_.LogWarning(assetPath + " already exist ");
}

const std::string& AssetAliases::Resolve(const std::string& name) const {
  auto found = table_.find(name);
  return found == table_.end() ? name : found->second;
}

}  // namespace versioning
