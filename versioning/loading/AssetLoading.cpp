#include "versioning/loading/AssetLoading.h"

#include <algorithm>

#include "versioning/loading/AssetLoadable.h"
#include "versioning/loading/SceneLoadable.h"
#include "versioning/manager/VersionManager.h"

using engine::Status;

namespace versioning {

AssetLoading::AssetLoading(VersionManager& versions)
    : versions_(versions), pump_(std::make_shared<LoadablePump>(versions)) {}

AssetLoading::~AssetLoading() {
  auto hooks = std::move(shutdownHooks_);
  for (auto& hook : hooks)
    if (hook) hook();
  assets_.clear();
  scenes_.clear();
}

AssetLoading& AssetLoading::Of(VersionManager& versions) {
  if (!versions.loading) versions.loading = std::make_shared<AssetLoading>(versions);
  return *versions.loading;
}

AssetLoading& AssetLoading::Current() { return Of(VersionManager::Current()); }

void AssetLoading::SaveFileChecksSoon() {
  if (saveScheduled_ || !fileCheck()->dirty()) return;
  saveScheduled_ = true;
  pump_->RunAtNextPump([self = weak_from_this()] {
    auto loading = self.lock();
    if (!loading) return;
    loading->saveScheduled_ = false;
    const Status saved = loading->fileCheck()->Save();
    if (!saved) loading->versions_.LogWarning("Bundle checks not kept: " + saved.error());
  });
}

AssetAliases& AssetLoading::aliases() { return versions_.aliases(); }

const std::shared_ptr<BundleFileCheck>& AssetLoading::fileCheck() const { return versions_.fileChecks(); }

std::string AssetLoading::ResolvePath(const std::string& path) { return versions_.aliases().Resolve(path); }

std::optional<AssetLoading::AssetRecord> AssetLoading::FindAsset(const std::string& path) {
  const std::string& full = versions_.aliases().Resolve(path);
  // The first build (by name) that has the path holds the asset.
  for (const auto& [build, loaded] : versions_.manifests()) {
    const ManifestTable& manifest = loaded.manifest;
    auto index = manifest.Find(full);
    if (!index) continue;
    const ManifestTable::Asset asset = manifest.asset(*index);
    const auto& bundles = manifest.bundles();
    AssetRecord record{full, {}};
    auto add = [&](std::int32_t i) {
      if (i < 0 || static_cast<size_t>(i) >= bundles.size()) return;
      const ManifestBundle& bundle = bundles[static_cast<size_t>(i)];
      for (const auto& known : record.bundles)
        if (known.name == bundle.name) return;
      record.bundles.push_back(bundle);
    };
    add(asset.bundle);
    for (std::int32_t dep : asset.deps) add(dep);
    return record;
  }
  return std::nullopt;
}

const ManifestBundle* AssetLoading::FindBundle(const std::string& name) {
  for (const auto& [build, loaded] : versions_.manifests())
    for (const auto& bundle : loaded.manifest.bundles())
      if (bundle.name == name) return &bundle;
  return nullptr;
}

void AssetLoading::LogNotFound(const std::string& path) const { versions_.LogError("FileNotFoundException " + path); }

std::shared_ptr<AssetLoadable> AssetLoading::Acquire(const std::string& path, engine::AssetType type) {
  auto record = FindAsset(path);
  if (!record) {
    LogNotFound(path);
    return nullptr;
  }
  auto& slot = assets_[record->path];
  if (!slot) slot = AssetLoadable::Create(*this, record->path, type, std::move(record->bundles));
  return slot;
}

std::shared_ptr<AssetLoadable> AssetLoading::LoadAsset(const std::string& path, engine::AssetType type) {
  auto loadable = Acquire(path, type);
  if (!loadable) return nullptr;
  loadable->LoadNow();
  return loadable;
}

std::shared_ptr<AssetLoadable> AssetLoading::LoadAssetAsync(const std::string& path, engine::AssetType type) {
  auto loadable = Acquire(path, type);
  if (loadable) loadable->Load();
  return loadable;
}

std::shared_ptr<SceneLoadable> AssetLoading::LoadSceneAsync(const std::string& path, bool additive) {
  auto record = FindAsset(path);
  if (!record) {
    LogNotFound(path);
    return nullptr;
  }
  auto& slot = scenes_[record->path];
  if (!slot) slot = SceneLoadable::Create(*this, record->path, std::move(record->bundles), additive);
  slot->Load();
  return slot;
}

std::shared_ptr<AssetLoadable> AssetLoading::FindLoaded(const std::string& path) {
  const std::string full = ResolvePath(path);
  auto found = assets_.find(full);
  if (found != assets_.end()) return found->second;
  auto scene = scenes_.find(full);
  return scene != scenes_.end() ? scene->second : nullptr;
}

std::shared_ptr<SceneLoadable> AssetLoading::FindSceneNamed(const std::string& sceneName) const {
  for (const auto& [path, scene] : scenes_)
    if (scene && scene->sceneName() == sceneName) return scene;
  return nullptr;
}

void AssetLoading::Forget(const AssetLoadable& loadable) {
  auto asset = assets_.find(loadable.path());
  if (asset != assets_.end() && asset->second.get() == &loadable) assets_.erase(asset);
  auto scene = scenes_.find(loadable.path());
  if (scene != scenes_.end() && scene->second.get() == &loadable) scenes_.erase(scene);
}

}  // namespace versioning
