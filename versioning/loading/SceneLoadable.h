#pragma once

#include <memory>
#include <string>
#include <vector>

#include "versioning/loading/AssetLoadable.h"

namespace versioning {

// A scene asset loaded into the engine's scenes (additively unless asked otherwise). While it
// loads, the pump holds every unload back. Unloading it unloads the scene by name and asks for
// the engine's unused assets to be freed.
class SceneLoadable : public AssetLoadable {
 public:
  SceneLoadable(Key key, std::weak_ptr<AssetLoading> loading, std::string path, std::vector<ManifestBundle> bundles,
                bool additive);
  static std::shared_ptr<SceneLoadable> Create(AssetLoading& loading, std::string path,
                                               std::vector<ManifestBundle> bundles, bool additive);

  std::string typeName() const override { return "SceneLoadable"; }
  bool additive() const { return additive_; }
  // The name of the loaded scene; empty until it is loaded.
  const std::string& sceneName() const { return sceneName_; }

 protected:
  void OnLoad() override;
  void OnAssetLoaded(std::shared_ptr<engine::Asset> asset, const std::string& error) override;
  void OnUnload() override;

 private:
  void EndSceneOperation();

  bool additive_;
  bool sceneOperation_ = false;
  std::string sceneName_;
};

}  // namespace versioning
