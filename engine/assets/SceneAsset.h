#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Expected.h"

namespace engine {

class Scene;
class Scenes;

// A scene from a bundle (the engine's JSON scene format). Loading it adds a scene whose path
// is the entry path; the scene is unloaded by name through the engine's scenes.
class SceneAsset : public Asset {
 public:
  // What this class is loaded as.
  static constexpr AssetType kAssetType = AssetType::Scene;

  SceneAsset(std::string name, std::string path, nlohmann::json document)
      : Asset(std::move(name), std::move(path), kAssetType), document_(std::move(document)) {}

  const nlohmann::json& document() const { return document_; }
  // The scene's name: the file's "name", else the entry's file name without extension.
  std::string sceneName() const;

  // Loads the scene into `scenes` (additively or replacing the loaded ones); fails when the asset
  // is destroyed or the scene does not load.
  Expected<Scene*> Load(Scenes& scenes, bool additive) const;

 protected:
  void ReleaseContent() override { document_ = nullptr; }

 private:
  nlohmann::json document_;
};

}  // namespace engine
