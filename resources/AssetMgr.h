#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetType.h"
#include "resources/AssetLoadTask.h"
#include "versioning/loading/AssetLoadable.h"

namespace versioning {
class AssetLoading;
}

// The facade through which the hot-fix module loads assets by path (or by a short name the
// custom loader registered): synchronously, or asynchronously as a task, keeping one loaded
// asset per path, and reporting the state, progress and error of a path. Main thread only.
//
// Every Load or LoadAsync that does not find a live cached object takes one reference on the
// path's asset loadable; one Unload releases one. A cached object whose last reference was
// released is not handed out again (it is about to be unloaded): the next load takes a new
// reference, which keeps it.
class AssetMgr {
 public:
  // An engine type handle; empty means the base object type (any asset).
  using Type = std::optional<engine::AssetType>;

  // The path's object, or empty when it cannot be loaded (an error line says why). A path the content
  // does not know is looked up in the app package's built-in resources (no reference, no cache entry:
  // they live as long as the engine).
  static std::shared_ptr<engine::Asset> Load(const std::string& path, Type type = std::nullopt);
  // Completes on the main thread with the object, or empty: it never fails and always ends.
  static AssetLoadTask LoadAsync(const std::string& path, Type type = std::nullopt);
  // Releases the cached loadable of `path` once; "Resource '<path>' has not loaded yet" when
  // there is none, unless `ignore`.
  static void Unload(const std::string& path, bool ignore = false);
  // The same against BundleCache ("Bundle '<path>' has not loaded yet").
  static void UnloadBundle(const std::string& path, bool ignore = false);
  // The cached loadable's LoadableStatus number; 0 (Wait) when `path` is not cached.
  static std::int32_t State(const std::string& path);
  static float Progress(const std::string& path);
  static std::string Error(const std::string& path);
  // The loading side (with Bundle as its bundle loader) when the content knows `path`, else null (no
  // log line): for loads the facade does not make itself, such as scenes.
  static versioning::AssetLoading* ContentWith(const std::string& path);

  // The loadable last obtained for each path; entries are never removed.
  static inline std::unordered_map<std::string, std::shared_ptr<versioning::AssetLoadable>> AssetCache;
  // Released by UnloadBundle; nothing in the facade adds to it.
  static inline std::unordered_map<std::string, std::shared_ptr<versioning::AssetLoadable>> BundleCache;

 private:
  static std::shared_ptr<engine::Asset> GetAssetFromCache(const std::string& path);
  static engine::AssetType CheckType(Type type);
  static void CheckError(const std::string& path, const versioning::AssetLoadable& request);
  // The current version manager's loading side, with Bundle as its bundle loader; null (and an
  // error line) when no version manager runs.
  static versioning::AssetLoading* Loading();
  static std::shared_ptr<engine::Asset> BuiltIn(const std::string& path, Type type);
  static void LogNotFound(const std::string& path);
};
