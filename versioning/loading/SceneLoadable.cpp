/*
 * Loads a scene asset and then puts its scene into the engine, extending the steps of
 * AssetLoadable. OnLoad counts a scene operation on the pump, which holds back unloads until
 * OnAssetLoaded has a scene or a reason for failure. OnUnload removes the scene by the name kept
 * in sceneName_, which stays empty if none was loaded.
 */
#include "versioning/loading/SceneLoadable.h"

#include "engine/assets/SceneAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/loading/LoadablePump.h"

namespace versioning {

SceneLoadable::SceneLoadable(Key key, std::weak_ptr<AssetLoading> loading, std::string path,
                             std::vector<ManifestBundle> bundles, bool additive)
    : AssetLoadable(key, std::move(loading), std::move(path), engine::AssetType::Scene, std::move(bundles)),
      additive_(additive) {}

std::shared_ptr<SceneLoadable> SceneLoadable::Create(AssetLoading& loading, std::string path,
                                                     std::vector<ManifestBundle> bundles, bool additive) {
  return std::make_shared<SceneLoadable>(Key{}, loading.weak_from_this(), std::move(path), std::move(bundles),
                                         additive);
}

void SceneLoadable::OnLoad() {
  if (auto pump = this->pump()) {
    pump->BeginSceneOperation();
    sceneOperation_ = true;
  }
  // The operation is counted before this call, so a load that ends within it can already close the
  // operation.
  AssetLoadable::OnLoad();
}

void SceneLoadable::EndSceneOperation() {
  // Both OnAssetLoaded and OnUnload come here; the flag lets only the first lower the pump's
  // count, which other scenes share.
  if (!sceneOperation_) return;
  sceneOperation_ = false;
  if (auto pump = this->pump()) pump->EndSceneOperation();
}

void SceneLoadable::OnAssetLoaded(std::shared_ptr<engine::Asset> asset, const std::string& error) {
  auto scene = std::dynamic_pointer_cast<engine::SceneAsset>(asset);
  std::string problem = error;
  if (scene && !engine::Engine::HasCurrent()) problem = "no engine runs to load the scene " + path();
  if (scene && problem.empty()) {
    engine::Expected<engine::Scene*> loaded = scene->Load(engine::Engine::Current().scenes(), additive_);
    if (loaded)
      sceneName_ = (*loaded)->name();
    else
      problem = loaded.error();
  }
  if (sceneName_.empty() && problem.empty()) problem = "cannot load the scene " + path();
  // Without a loaded scene the base step gets null for the asset, along with the problem.
  AssetLoadable::OnAssetLoaded(sceneName_.empty() ? nullptr : std::move(asset), problem);
  EndSceneOperation();
}

void SceneLoadable::OnUnload() {
  EndSceneOperation();
  if (!sceneName_.empty() && engine::Engine::HasCurrent()) engine::Engine::Current().scenes().UnloadScene(sceneName_);
  sceneName_.clear();
  if (auto pump = this->pump()) pump->RequestUnloadUnusedAssets();
  AssetLoadable::OnUnload();
}

}  // namespace versioning
