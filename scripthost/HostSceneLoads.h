#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Scenes;
class SceneObject;
}  // namespace engine

namespace scripthost {

// The module's scenes: loading by path (asynchronously, from the content bundles, else from the app
// package's scene files), unloading by name, the active scene and the roots of a scene.
class HostSceneLoads {
 public:
  // Declares the internal call of Engine.Scenes.LoadSceneAsync (once per process).
  static void DeclareInternalCalls();
};

engine::Scenes& EngineScenes();
// Unloads a loaded scene: a scene from the content releases its load (the scene goes once no load
// holds it); false when no scene has that name.
bool UnloadScene(const std::string& name);
bool SetActiveScene(const std::string& name);
// Loaded scenes in load order, without the engine's persistent scene.
std::int32_t SceneCount();
std::string SceneNameAt(std::int32_t index);
std::int32_t RootCount(const std::string& sceneName);
engine::SceneObject* RootAt(const std::string& sceneName, std::int32_t index);

}  // namespace scripthost
