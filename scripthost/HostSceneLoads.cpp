/*
 * Loads, unloads and lists scenes for the module. A load enters through Start, which uses the
 * content that has the path, or else a scene file of the app package; both routes end in Complete,
 * which hands the result to the managed task. The other functions address scenes by name or index
 * through SceneNamed and ModuleScenes, which both hide the engine's persistent scene.
 * DeclareInternalCalls registers Start, so it must run before managed code starts a load.
 */
#include "scripthost/HostSceneLoads.h"

#include <mono/metadata/object.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "dotnet/GcHandle.h"
#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptDomain.h"
#include "dotnet/ScriptLogHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Expected.h"
#include "engine/core/Scene.h"
#include "resources/AssetMgr.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/loading/SceneLoadable.h"
#include "versioning/manager/VersionManager.h"

namespace scripthost {
namespace {

// Completes the module's task (held by `source`) with the scene's name, or null for a failed load.
void Complete(dotnet::ScriptDomain& domain, MonoObject* source, const std::string* sceneName) {
  dotnet::ScriptDomain::Scope scope(domain);
  MonoMethod* complete =
      dotnet::ScriptDomain::FindMethod(domain.FindType("Vesper.Interop.HostSceneLoads"), "Complete", 2);
  void* args[] = {source, sceneName ? dotnet::ToManaged(*sceneName) : nullptr};
  dotnet::ManagedError error;
  domain.Call(complete, nullptr, args, &error);
  // An exception from the managed side is logged here and not thrown on, so it does not turn into
  // a failure of Start or of the load's completion handler.
  if (!error.type.empty()) dotnet::ScriptLogHandler::LogException(error);
}

// A scene file of the app package ("Scenes/Table.scene.json"), loaded at once; a failure when there is none.
engine::Expected<engine::Scene*> LoadFromPackage(const std::string& path, bool additive) {
  using Result = engine::Expected<engine::Scene*>;
  engine::Engine& engine = engine::Engine::Current();
  const std::filesystem::path relative(path);
  // One ".." step anywhere refuses the path, even where it would stay inside the package, as in
  // "Scenes/../Scenes/Table.scene.json". An absolute path must be refused too, because the /
  // operator below would drop packagePath and keep only the absolute path.
  for (const auto& step : relative)
    if (step == ".." || relative.is_absolute()) {
      return Result::Failure("the scene path leaves the app package");
    }
  const auto file = engine.app().packagePath / relative;
  std::error_code ec;
  // The overload with an error code reports a file system error as false and does not throw, so it
  // ends as the same failure as a file that is not there.
  if (path.empty() || !std::filesystem::is_regular_file(file, ec)) {
    return Result::Failure("neither the content nor the app package has it");
  }
  return engine.scenes().LoadScene(file, additive);
}

void Start(MonoString* pathText, MonoBoolean additive, MonoObject* source, std::int32_t* failed) {
  dotnet::GuardHostCall(failed, [&] {
    dotnet::ScriptDomain& domain = dotnet::CurrentDomain();
    const std::string path = dotnet::ToUtf8(pathText);
    versioning::AssetLoading* content = AssetMgr::ContentWith(path);
    if (!content) {
      engine::Expected<engine::Scene*> loaded = LoadFromPackage(path, additive != 0);
      // A failed load is not an error of the call itself: it is logged and the task is completed
      // with null, so code awaiting the task does not wait forever.
      if (!loaded) engine::log::Error("Error when loading scene '" + path + "': " + loaded.error());
      engine::Scene* scene = loaded ? *loaded : nullptr;
      const std::string name = scene ? scene->name() : std::string();
      Complete(domain, source, scene ? &name : nullptr);
      return;
    }
    auto loadable = content->LoadSceneAsync(path, additive != 0);
    // The strong handle keeps the managed task source from being collected while only native code
    // waits for the load. The handler shares it, so it lives as long as the handler does.
    auto held = std::make_shared<dotnet::GcHandle>(dotnet::GcHandle::Strong(source));
    std::weak_ptr<const void> life = domain.LifeToken();
    dotnet::ScriptDomain* target = &domain;
    auto done = [held, life, target, path](versioning::AssetLoadable& finished) {
      // The domain may be gone by the time the load ends. `target` is a plain pointer, so the life
      // token has to be tested before it is used.
      if (life.expired()) return;
      const auto& scene = static_cast<versioning::SceneLoadable&>(finished);
      // The error and the name are looked at separately: the error only decides the log line, and
      // an empty name is what makes the task end with null.
      if (!scene.error().empty()) engine::log::Error("Error when loading scene '" + path + "': " + scene.error());
      Complete(*target, held->get(), scene.sceneName().empty() ? nullptr : &scene.sceneName());
    };
    // A load that has already ended is completed directly, within this call; otherwise the same
    // function runs as the completion handler.
    if (loadable->isDone())
      done(*loadable);
    else
      loadable->AddCompletedHandler(done);
  });
}

engine::Scene* SceneNamed(const std::string& name) {
  // With several scenes of one name, the first in the loaded list is taken. The persistent scene
  // is skipped even when its name matches, so the module can neither unload it nor make it active
  // by name.
  for (engine::Scene* scene : EngineScenes().loaded())
    if (scene->name() == name && scene != &EngineScenes().persistentScene()) return scene;
  return nullptr;
}

std::vector<engine::Scene*> ModuleScenes() {
  // This is a local copy, so the erase leaves the engine's own list as it is.
  std::vector<engine::Scene*> scenes = EngineScenes().loaded();
  std::erase(scenes, &EngineScenes().persistentScene());
  return scenes;
}

}  // namespace

void HostSceneLoads::DeclareInternalCalls() {
  static bool declared = false;
  if (declared) return;
  declared = true;
  dotnet::InternalCalls::Add("Vesper.Interop.HostSceneLoads::Start", reinterpret_cast<const void*>(&Start));
}

engine::Scenes& EngineScenes() { return engine::Engine::Current().scenes(); }

bool UnloadScene(const std::string& name) {
  // Unknown names and the persistent scene's name stop here, before the content is asked.
  if (!SceneNamed(name)) return false;
  if (versioning::VersionManager::HasCurrent())
    if (auto loadable = versioning::AssetLoading::Of(versioning::VersionManager::Current()).FindSceneNamed(name)) {
      // True means that the load was released; the scene itself may stay while another load holds
      // it.
      loadable->Release();
      return true;
    }
  return EngineScenes().UnloadScene(name);
}

bool SetActiveScene(const std::string& name) {
  engine::Scene* scene = SceneNamed(name);
  if (scene) EngineScenes().SetActiveScene(*scene);
  return scene != nullptr;
}

std::int32_t SceneCount() { return static_cast<std::int32_t>(ModuleScenes().size()); }

std::string SceneNameAt(std::int32_t index) {
  // The list is built anew on each call, so an index holds only until a scene is loaded or
  // unloaded. With the persistent scene, Menu and Table loaded in that order, index 0 is Menu and
  // SceneCount is 2.
  const auto scenes = ModuleScenes();
  if (index < 0 || static_cast<std::size_t>(index) >= scenes.size())
    throw dotnet::HostError("Scene index " + std::to_string(index) + " is out of range (" +
                            std::to_string(scenes.size()) + " scenes)");
  return scenes[static_cast<std::size_t>(index)]->name();
}

std::int32_t RootCount(const std::string& sceneName) {
  engine::Scene* scene = SceneNamed(sceneName);
  // An unknown name throws, since a count of 0 would look like a loaded scene without roots.
  if (!scene) throw dotnet::HostError("No loaded scene is called " + sceneName);
  return static_cast<std::int32_t>(scene->roots().size());
}

engine::SceneObject* RootAt(const std::string& sceneName, std::int32_t index) {
  engine::Scene* scene = SceneNamed(sceneName);
  if (!scene) throw dotnet::HostError("No loaded scene is called " + sceneName);
  if (index < 0 || static_cast<std::size_t>(index) >= scene->roots().size())
    throw dotnet::HostError("Root index " + std::to_string(index) + " is out of range (" +
                            std::to_string(scene->roots().size()) + " roots)");
  return scene->roots()[static_cast<std::size_t>(index)].get();
}

}  // namespace scripthost
