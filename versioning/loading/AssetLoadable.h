#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoadRequest.h"
#include "engine/assets/AssetType.h"
#include "versioning/format/ManifestBundle.h"
#include "versioning/loading/Dependencies.h"
#include "versioning/loading/Loadable.h"

namespace versioning {

class AssetLoading;

// One asset of the version data, loaded from its bundle as an engine object of the requested
// type. The version manager keeps one per path while it is in use; each load adds a reference.
// Loading: the dependency loader brings the asset's bundles (DependentLoading), then the
// bundle yields the object (Loading). Unloading drops the object and releases the bundles.
class AssetLoadable : public Loadable {
 protected:
  struct Key {};  // made by AssetLoading and subclasses only

 public:
  using Completed = std::function<void(AssetLoadable&)>;

  AssetLoadable(Key, std::weak_ptr<AssetLoading> loading, std::string path, engine::AssetType type,
                std::vector<ManifestBundle> bundles);
  static std::shared_ptr<AssetLoadable> Create(AssetLoading& loading, std::string path, engine::AssetType type,
                                               std::vector<ManifestBundle> bundles);
  ~AssetLoadable() override;

  std::string typeName() const override { return "AssetLoadable"; }
  // The full asset path.
  const std::string& path() const { return pathOrURL(); }
  engine::AssetType type() const { return type_; }
  // The loaded engine object: empty until loaded, on failure and after unloading.
  const std::shared_ptr<engine::Asset>& asset() const { return asset_; }
  template <class T>
  std::shared_ptr<T> Get() const {
    return std::dynamic_pointer_cast<T>(asset_);
  }
  // The bytes of a raw-bytes asset (empty for other objects and while not loaded).
  std::span<const std::uint8_t> bytes() const;

  // Called once with this loadable when it is done, successfully or not (in the pump's frame,
  // or at once for a synchronous load). Handlers added after that run at the next pump frame.
  void AddCompletedHandler(Completed handler) { completed_.push_back(std::move(handler)); }

 protected:
  void OnLoad() override;
  void OnUpdate() override;
  void OnWaitForCompletion() override;
  void OnComplete() override;
  void OnUnload() override;

  Dependencies& dependencies() { return dependencies_; }
  void SetAsset(std::shared_ptr<engine::Asset> asset) { asset_ = std::move(asset); }
  // Called once the object is there (or failed to come); subclasses do more before finishing.
  virtual void OnAssetLoaded(std::shared_ptr<engine::Asset> asset, const std::string& error);

 private:
  void StartAssetRequest();
  // The bundles' result, once they are all done: true when the object may be loaded now.
  bool BundlesReady();

  std::weak_ptr<AssetLoading> loading_;
  engine::AssetType type_;
  std::vector<ManifestBundle> bundles_;
  Dependencies dependencies_;
  std::shared_ptr<engine::AssetLoadRequest> request_;
  std::shared_ptr<engine::Asset> asset_;
  std::vector<Completed> completed_;
};

}  // namespace versioning
