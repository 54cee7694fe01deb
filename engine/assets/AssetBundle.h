#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetType.h"
#include "engine/bundle/BundleReader.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Expected.h"

namespace engine {

class AssetLoadRequest;
class BundleOpenRequest;
struct DecodedEntry;

// An opened bundle file (the bundle format of engine/bundle) and the objects loaded from
// it. Main thread only; asynchronous requests do their reading and decoding on the asset
// workers. Each entry yields one object per type: loading it again returns the same object
// while the bundle is loaded.
class AssetBundle : public EngineObject, public std::enable_shared_from_this<AssetBundle> {
  struct Key {};

 public:
  // Opens `file` with the bundle starting `offset` bytes in; fails when the file is missing,
  // damaged or has no bundle at that offset.
  static Expected<std::shared_ptr<AssetBundle>> Open(const std::filesystem::path& file, std::uint64_t offset = 0);
  // The same, with the file's table read on a worker thread.
  static std::shared_ptr<BundleOpenRequest> OpenAsync(const std::filesystem::path& file, std::uint64_t offset = 0);

  AssetBundle(Key, std::shared_ptr<const BundleReader> reader);
  ~AssetBundle() override;

  const std::filesystem::path& file() const { return file_; }
  std::uint64_t offset() const { return offset_; }
  // The entry paths (empty once unloaded).
  std::vector<std::string> assetPaths() const;
  bool Contains(std::string_view path) const;
  std::optional<EntryType> EntryTypeOf(std::string_view path) const;

  // Loads an entry as an engine object; fails when the bundle is unloaded, the entry is missing,
  // cannot be loaded as `type`, or does not decode.
  Expected<std::shared_ptr<Asset>> LoadAsset(std::string_view path, AssetType type = AssetType::Any);
  // The same as an object of class T; an entry that loads as another class fails too.
  template <class T>
  Expected<std::shared_ptr<T>> LoadAsset(std::string_view path, AssetType type) {
    Expected<std::shared_ptr<Asset>> loaded = LoadAsset(path, type);
    if (!loaded) return Expected<std::shared_ptr<T>>::Failure(loaded.error());
    if (auto asset = std::dynamic_pointer_cast<T>(*loaded)) return asset;
    return Expected<std::shared_ptr<T>>::Failure(std::string(path) + " does not load as the class asked for");
  }
  std::shared_ptr<AssetLoadRequest> LoadAssetAsync(std::string_view path, AssetType type = AssetType::Any);

  // Closes the bundle. With `destroyLoadedObjects`, every object loaded from it is destroyed
  // (empty everywhere from now on); without, the objects stay valid for as long as someone
  // holds them. The bundle itself counts as destroyed afterwards.
  void Unload(bool destroyLoadedObjects);
  bool unloaded() const { return IsDestroyed(); }
  // Objects currently held by the bundle.
  std::size_t loadedObjectCount() const { return loaded_.size(); }

 private:
  friend class AssetLoadRequest;
  friend class BundleOpenRequest;
  using ObjectKey = std::pair<std::string, AssetType>;

  // An entry that can be loaded, with the type it loads as.
  struct Prepared {
    const BundleEntry* entry;
    AssetType type;
  };
  // Checks that `path` can be loaded as `type`.
  Expected<Prepared> Prepare(std::string_view path, AssetType type) const;
  std::shared_ptr<Asset> Cached(const std::string& path, AssetType resolved) const;
  bool NeedsPixels(const std::string& path, AssetType resolved) const;
  // Makes (or finds) the engine object for a decoded entry.
  Expected<std::shared_ptr<Asset>> Adopt(const std::string& path, DecodedEntry decoded);
  Expected<std::shared_ptr<class Texture>> AdoptTexture(const std::string& path, DecodedEntry& decoded);

  std::filesystem::path file_;
  std::uint64_t offset_ = 0;
  std::shared_ptr<const BundleReader> reader_;
  std::map<ObjectKey, std::shared_ptr<Asset>> loaded_;
};

}  // namespace engine
