#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class Scene;
class SceneObject;

// A scene object template from a bundle (the engine's JSON template format), instantiable
// any number of times.
class SceneObjectTemplate : public Asset {
 public:
  // What this class is loaded as.
  static constexpr AssetType kAssetType = AssetType::SceneObjectTemplate;

  SceneObjectTemplate(std::string name, std::string path, nlohmann::json document)
      : Asset(std::move(name), std::move(path), kAssetType), document_(std::move(document)) {}

  const nlohmann::json& document() const { return document_; }

  // Creates the template's objects under `parent` (or at the top of `scene`) with the current
  // engine's component types. Null when the template is destroyed or malformed; problems met
  // on the way are appended to `problems` when given.
  SceneObject* Instantiate(Scene& scene, SceneObject* parent = nullptr,
                           std::vector<std::string>* problems = nullptr) const;

 protected:
  void ReleaseContent() override { document_ = nullptr; }

 private:
  nlohmann::json document_;
};

}  // namespace engine
