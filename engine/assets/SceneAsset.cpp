#include "engine/assets/SceneAsset.h"

#include "engine/core/Scenes.h"

namespace engine {

std::string SceneAsset::sceneName() const {
  if (document_.is_object()) {
    auto it = document_.find("name");
    if (it != document_.end() && it->is_string()) return it->get<std::string>();
  }
  return name();
}

Expected<Scene*> SceneAsset::Load(Scenes& scenes, bool additive) const {
  if (IsDestroyed()) return Expected<Scene*>::Failure("scene " + path() + " has been destroyed");
  // A scene file without a name is named after its file, as the scene's unload by name expects.
  return scenes.LoadSceneFromJson(document_, path(), additive, name());
}

}  // namespace engine
