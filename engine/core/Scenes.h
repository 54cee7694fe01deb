#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Expected.h"
#include "engine/core/Scene.h"

namespace engine {

class ComponentRegistry;

// The loaded scenes: the active one, any additive ones, and the persistent scene that holds the
// objects surviving scene changes.
class Scenes {
 public:
  // `settings`: the build settings, read for the loader's nesting limit when a scene loads.
  Scenes(ComponentRegistry& registry, const nlohmann::json& settings);
  ~Scenes();

  Scene& activeScene() { return *active_; }
  void SetActiveScene(Scene& scene) { active_ = &scene; }
  Scene& persistentScene() { return *persistent_; }
  // Loaded scenes in load order, the persistent scene last.
  std::vector<Scene*> loaded() const;

  // A new empty scene; it becomes the active one when none but the default exists.
  Scene& CreateScene(std::string name, std::string path = {});
  // Loads a scene file (JSON). Not additive: every other scene is unloaded first and the new one is active.
  // A document that cannot be loaded at all (see SceneLoader::CanLoadScene) changes nothing and fails
  // with the reason. Problems of a scene that loads go to the log. `unnamed` names a scene whose file
  // has no "name".
  Expected<Scene*> LoadScene(const std::filesystem::path& file, bool additive);
  Expected<Scene*> LoadSceneFromJson(const nlohmann::json& doc, std::string path, bool additive,
                                     const std::string& unnamed = "Scene");
  bool UnloadScene(std::string_view name);
  Scene* FindScene(std::string_view nameOrPath) const;

  SceneObject* FindObject(std::string_view name, bool includeInactive = false) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (Scene* s : loaded())
      if (T* t = s->FindComponent<T>(includeInactive)) return t;
    return nullptr;
  }

  Event<Scene&, bool>& sceneLoaded() { return sceneLoaded_; }  // (scene, additive)
  Event<Scene&>& sceneUnloaded() { return sceneUnloaded_; }

  // Tears every scene down (engine shutdown).
  void Shutdown();

 private:
  void Unload(std::vector<std::unique_ptr<Scene>>::iterator it);
  void UnloadAllForReplacement();

  ComponentRegistry& registry_;
  const nlohmann::json& settings_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistentOwned_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  bool shuttingDown_ = false;
  Event<Scene&, bool> sceneLoaded_;
  Event<Scene&> sceneUnloaded_;
};

}  // namespace engine
