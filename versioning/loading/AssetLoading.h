#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/AssetType.h"
#include "versioning/format/BundleFileCheck.h"
#include "versioning/format/ManifestBundle.h"
#include "versioning/loading/Dependencies.h"
#include "versioning/loading/LoadablePump.h"
#include "versioning/manager/AssetAliases.h"

namespace versioning {

class AssetLoadable;
class SceneLoadable;
class VersionManager;

// The version manager's loading side: the pump lists of its loadables, the asset paths of its
// manifests with their aliases, one asset loadable per path, and synchronous and asynchronous
// loads. Owned by its manager (made on first use) and torn down with it. Main thread only.
//
// A path the version data does not know is refused with the error line
// "FileNotFoundException {0}" in the manager's log and no loadable.
class AssetLoading : public std::enable_shared_from_this<AssetLoading> {
 public:
  explicit AssetLoading(VersionManager& versions);
  ~AssetLoading();
  AssetLoading(const AssetLoading&) = delete;
  AssetLoading& operator=(const AssetLoading&) = delete;

  // The loading side of `versions`, made on first use.
  static AssetLoading& Of(VersionManager& versions);
  // That of the current version manager (there must be one).
  static AssetLoading& Current();

  VersionManager& versions() const { return versions_; }
  LoadablePump& pump() { return *pump_; }
  std::weak_ptr<LoadablePump> sharedPump() const { return pump_; }
  // Bundle file checks; their trust is kept in the temporary cache across runs.
  // The manager's bundle file check (saved with the manager).
  const std::shared_ptr<BundleFileCheck>& fileCheck() const;
  // Writes newly trusted files to the store at the next pump visit (once, however often asked).
  void SaveFileChecksSoon();
  AssetAliases& aliases();

  // How bundles are loaded (installed by the resource layer's bundle loadable).
  BundleLoader bundleLoader;
  // Runs `hook` when this loading side is torn down (the static caches of the layers above).
  void AtShutdown(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }
  // True the first time it is asked for `tag` (the address of a caller's own static) in this
  // loading side's life: for set-up done once per loading side.
  bool FirstUse(const void* tag) {
    if (std::find(firstUses_.begin(), firstUses_.end(), tag) != firstUses_.end()) return false;
    firstUses_.push_back(tag);
    return true;
  }

  // The version data, read from the manager's current manifests.
  struct AssetRecord {
    std::string path;                     // full path
    std::vector<ManifestBundle> bundles;  // its own bundle first, then its dependencies
  };
  // The full path for a path or a registered alias.
  std::string ResolvePath(const std::string& path);
  std::optional<AssetRecord> FindAsset(const std::string& path);
  // The current record of the bundle called `name`; null when no manifest has one.
  const ManifestBundle* FindBundle(const std::string& name);

  // Loads and completes before returning; one more reference. Null for unknown paths.
  std::shared_ptr<AssetLoadable> LoadAsset(const std::string& path, engine::AssetType type = engine::AssetType::Any);
  // Starts loading; one more reference; the pump completes it. Null for unknown paths.
  std::shared_ptr<AssetLoadable> LoadAssetAsync(const std::string& path,
                                                engine::AssetType type = engine::AssetType::Any);
  // Loads a scene asset into the engine's scenes (additively by default).
  std::shared_ptr<SceneLoadable> LoadSceneAsync(const std::string& path, bool additive = true);
  // The asset loadable in use for a path (or alias); null when there is none.
  std::shared_ptr<AssetLoadable> FindLoaded(const std::string& path);
  // The scene loadable in use whose loaded scene has this name; null when there is none.
  std::shared_ptr<SceneLoadable> FindSceneNamed(const std::string& sceneName) const;

 private:
  friend class AssetLoadable;
  void Forget(const AssetLoadable& loadable);
  std::shared_ptr<AssetLoadable> Acquire(const std::string& path, engine::AssetType type);
  void LogNotFound(const std::string& path) const;

  VersionManager& versions_;
  std::shared_ptr<LoadablePump> pump_;
  std::unordered_map<std::string, std::shared_ptr<AssetLoadable>> assets_;
  std::unordered_map<std::string, std::shared_ptr<SceneLoadable>> scenes_;
  std::vector<std::function<void()>> shutdownHooks_;
  std::vector<const void*> firstUses_;
  bool saveScheduled_ = false;
};

}  // namespace versioning
