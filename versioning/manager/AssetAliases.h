#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace versioning {

class VersionManager;

// Short names for assets. The alias hook turns an asset path into a short name (empty for
// none); when the version manager takes in a manifest, every asset path goes through it and a
// non-empty result becomes an alias of that path. Loads then accept the alias for the path.
//
// The hook is process-wide, like the components that install it (they may start before any
// version manager): several functions may be registered; all are called and the last one's
// result counts. The aliases themselves belong to one version manager's loading side.
class AssetAliases {
 public:
  using Hook = std::function<std::string(const std::string& assetPath)>;

  static void AddHook(Hook hook);
  static void ClearHooks();
  static size_t hookCount();
  // The hook's result for `assetPath`: the last registered function's.
  static std::string AliasOf(const std::string& assetPath);

  explicit AssetAliases(const VersionManager& versions) : versions_(versions) {}

  // Registers the alias of `assetPath`, if the hook gives one. The first path to claim an alias
  // keeps it; a later, different path is refused with the warning "<path> already exist ".
  void Register(const std::string& assetPath);
  // The full path registered for `name`, or `name` itself.
  const std::string& Resolve(const std::string& name) const;
  const std::map<std::string, std::string>& table() const { return table_; }

 private:
  static std::vector<Hook>& Hooks();

  const VersionManager& versions_;
  std::map<std::string, std::string> table_;  // alias -> path
};

}  // namespace versioning
