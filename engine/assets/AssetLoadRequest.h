#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/assets/AsyncRequest.h"
#include "engine/assets/EntryDecoder.h"

namespace engine {

class Asset;
class AssetBundle;

// Loading one entry of a bundle asynchronously (AssetBundle::LoadAssetAsync): the entry is
// read and decoded on a worker, the engine object is made on the main thread when the request
// is seen done. Fails when the bundle is unloaded before that.
class AssetLoadRequest : public AsyncRequest {
  struct Key {};

 public:
  AssetLoadRequest(Key, std::weak_ptr<AssetBundle> bundle, std::string path);

  const std::string& path() const { return path_; }
  // The loaded object once done; empty on failure (see error()).
  const std::shared_ptr<Asset>& asset() const { return asset_; }

 protected:
  void OnWorkDone() override;

 private:
  friend class AssetBundle;
  struct Work {
    std::optional<Expected<DecodedEntry>> result;
  };
  static std::shared_ptr<AssetLoadRequest> Failed(std::string path, std::string error);
  static std::shared_ptr<AssetLoadRequest> Finished(std::string path, std::shared_ptr<Asset> asset);
  static std::shared_ptr<AssetLoadRequest> Start(std::shared_ptr<AssetBundle> bundle,
                                                 std::shared_ptr<const BundleReader> reader, const BundleEntry& entry,
                                                 AssetType type, bool decodePixels);

  std::weak_ptr<AssetBundle> bundle_;
  std::string path_;
  std::shared_ptr<Work> work_;
  std::shared_ptr<Asset> asset_;
};

}  // namespace engine
