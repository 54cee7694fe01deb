/*
 * Loads assets by path, trying the cache first, then the versioned content, then the resources
 * built into the app. Loadables from the content are kept in AssetCache, which Unload, State,
 * Progress and Error consult; built-in objects bypass it. Load and LoadAsync follow the same steps
 * and differ in when the cache entry is written. The caches are static and are emptied when the
 * loading side shuts down.
 */
#include "resources/AssetMgr.h"

#include "engine/assets/BuiltInResources.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "resources/Bundle.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/manager/VersionManager.h"

namespace {

// Marks the once-per-loading-side set-up of this file.
const char kSetUpTag = 0;

}  // namespace

using versioning::AssetLoadable;

versioning::AssetLoading* AssetMgr::Loading() {
  if (!versioning::VersionManager::HasCurrent()) {
    engine::log::Error("AssetMgr: no version manager is running");
    return nullptr;
  }
  auto& loading = versioning::AssetLoading::Of(versioning::VersionManager::Current());
  // The tag's address identifies this set-up, so the clean-up is registered once per loading side.
  // Without it the static caches would hold loadables beyond that side's shutdown.
  if (loading.FirstUse(&kSetUpTag))
    loading.AtShutdown([] {
      AssetCache.clear();
      BundleCache.clear();
    });
  return &loading;
}

std::shared_ptr<engine::Asset> AssetMgr::GetAssetFromCache(const std::string& path) {
  auto found = AssetCache.find(path);
  if (found == AssetCache.end() || !found->second) return nullptr;
  const AssetLoadable& loadable = *found->second;
  // An entry can outlast its object: with no references left, or with the object destroyed, it
  // counts as a miss. A hit takes no new reference.
  if (loadable.reference().unused() || !engine::IsAlive(loadable.asset())) return nullptr;
  return loadable.asset();
}

engine::AssetType AssetMgr::CheckType(Type type) { return type.value_or(engine::AssetType::Any); }

void AssetMgr::CheckError(const std::string& path, const AssetLoadable& request) {
  if (request.isDone() && !request.error().empty())
    engine::log::Error("Error when loading '" + path + "': " + request.error());
}

versioning::AssetLoading* AssetMgr::ContentWith(const std::string& path) {
  // Checked before Loading, which would log an error when no version manager runs.
  if (!versioning::VersionManager::HasCurrent()) return nullptr;
  versioning::AssetLoading* loading = Loading();
  return loading && loading->FindAsset(path) ? loading : nullptr;
}

std::shared_ptr<engine::Asset> AssetMgr::BuiltIn(const std::string& path, Type type) {
  if (!engine::Engine::HasCurrent()) return nullptr;
  return engine::BuiltInResources::Current().LoadIfPresent(path, CheckType(type));
}

void AssetMgr::LogNotFound(const std::string& path) {
  engine::log::Error("Error when loading '" + path + "': neither the content nor the app package has it");
}

std::shared_ptr<engine::Asset> AssetMgr::Load(const std::string& path, Type type) {
  // The cache is keyed by path alone, so a hit ignores `type`.
  if (auto cached = GetAssetFromCache(path)) return cached;
  versioning::AssetLoading* loading = ContentWith(path);
  if (!loading) {
    if (auto builtIn = BuiltIn(path, type)) return builtIn;
    // Neither source knows the path, yet the load is still tried so that the version manager
    // reports it. Without a manager the pointer stays null and LogNotFound speaks instead.
    loading = versioning::VersionManager::HasCurrent() ? Loading() : nullptr;
  }
  auto loadable = loading ? loading->LoadAsset(path, CheckType(type)) : nullptr;
  if (!loadable) {  // unknown path: the version manager said so
    LogNotFound(path);
    return nullptr;
  }
  CheckError(path, *loadable);
  // Stored even when the load failed, so State and Error can answer for the path.
  AssetCache[path] = loadable;
  return loadable->asset();
}

AssetLoadTask AssetMgr::LoadAsync(const std::string& path, Type type) {
  AssetLoadTask::Source source;
  if (auto cached = GetAssetFromCache(path)) {
    source.SetResult(std::move(cached));
    return source.task();
  }
  versioning::AssetLoading* loading = ContentWith(path);
  if (!loading) {
    if (auto builtIn = BuiltIn(path, type)) {
      source.SetResult(std::move(builtIn));
      return source.task();
    }
    loading = versioning::VersionManager::HasCurrent() ? Loading() : nullptr;
  }
  auto loadable = loading ? loading->LoadAssetAsync(path, CheckType(type)) : nullptr;
  if (!loadable) {
    LogNotFound(path);
    source.SetResult(nullptr);
    return source.task();
  }
  // The cache entry is written only on completion; until then a first load shows State 0, and
  // Unload finds nothing to release.
  loadable->AddCompletedHandler([path, source](AssetLoadable& done) {
    CheckError(path, done);
    // Caching precedes SetResult, so a continuation that loads the same path can already find it.
    AssetCache[path] = std::static_pointer_cast<AssetLoadable>(done.shared_from_this());
    source.SetResult(done.asset());
  });
  return source.task();
}

void AssetMgr::Unload(const std::string& path, bool ignore) {
  if (auto found = AssetCache.find(path); found != AssetCache.end() && found->second) {
    // The entry stays in the map after the release. A built-in path never had one, so unloading it
    // logs an error unless `ignore` is set.
    found->second->Release();
    return;
  }
  if (!ignore) engine::log::Error("Resource '" + path + "' has not loaded yet");
}

void AssetMgr::UnloadBundle(const std::string& path, bool ignore) {
  if (auto found = BundleCache.find(path); found != BundleCache.end() && found->second) {
    found->second->Release();
    return;
  }
  if (!ignore) engine::log::Error("Bundle '" + path + "' has not loaded yet");
}

std::int32_t AssetMgr::State(const std::string& path) {
  auto found = AssetCache.find(path);
  return found == AssetCache.end() || !found->second ? 0 : static_cast<std::int32_t>(found->second->status());
}

float AssetMgr::Progress(const std::string& path) {
  auto found = AssetCache.find(path);
  // Zero can mean a path that is not cached as well as a load without progress.
  return found == AssetCache.end() || !found->second ? 0.0f : found->second->progress();
}

std::string AssetMgr::Error(const std::string& path) {
  auto found = AssetCache.find(path);
  // Empty text does not prove success: a path that is not cached gives the same answer.
  return found == AssetCache.end() || !found->second ? std::string() : found->second->error();
}
