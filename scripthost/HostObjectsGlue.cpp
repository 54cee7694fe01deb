/*
 * Makes, finds, loads, copies, re-parents and destroys engine objects for the module. A null
 * object, an object of the wrong kind or a child index out of range throws HostError, whereas a
 * failed load gives null. Name searches and new top-level objects go to the engine that is current
 * at the time of the call. LoadAsset relies on AssetTypeOf to turn a managed class name into a
 * loader type, and DestroyObjectImmediate falls back on DestroyObject for whatever is not a scene
 * object.
 */
#include "scripthost/HostObjectsGlue.h"

#include "dotnet/HostCall.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Engine.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/core/EngineLog.h"
#include "engine/core/ObjectCopy.h"
#include "resources/AssetMgr.h"
#include "scripthost/ModuleTween.h"
#include "scripthost/ModuleWebRequest.h"

#include <map>
#include <vector>

namespace scripthost {
namespace {
void RequireObject(engine::EngineObject* object) {
  if (!object) throw dotnet::HostError("The object to destroy is null");
}
}  // namespace

engine::SceneObject* CreateSceneObject(const std::string& name) {
  return &engine::Engine::Current().scenes().activeScene().CreateObject(name);
}

void DestroyObject(engine::EngineObject* object) {
  RequireObject(object);
  // The casts are tried in turn and the first match decides how the object ends. An engine object
  // of a kind not listed here reaches the throw at the end, so a new destroyable kind needs its
  // own branch.
  if (auto* sceneObject = dynamic_cast<engine::SceneObject*>(object))
    engine::Destroy(*sceneObject);
  else if (auto* component = dynamic_cast<engine::Component*>(object))
    engine::Destroy(*component);
  else if (auto* asset = dynamic_cast<engine::Asset*>(object))
    asset->Destroy();
  else if (auto* tween = dynamic_cast<ModuleTween*>(object))
    tween->Kill(false);
  else if (auto* request = dynamic_cast<ModuleWebRequest*>(object))
    ModuleWebRequests::Current().Dispose(*request);
  else
    throw dotnet::HostError("The object " + object->name() + " cannot be destroyed");
}

void DestroyObjectImmediate(engine::EngineObject* object) {
  RequireObject(object);
  // Only scene objects have an immediate path here. A component passed to this function still goes
  // through engine::Destroy, with the timing that has.
  if (auto* sceneObject = dynamic_cast<engine::SceneObject*>(object))
    engine::Engine::Current().DestroyImmediate(*sceneObject);
  else
    DestroyObject(object);
}

engine::SceneObject* FindInPlacement(engine::SceneObject& root, const std::string& path) {
  engine::PlacementNode* node = root.placement().Find(path);
  return node ? &node->sceneObject() : nullptr;
}

engine::SceneObject* FindSceneObject(const std::string& name) {
  return engine::Engine::Current().scenes().FindObject(name);
}

engine::FrameTime& FrameClock() { return engine::Engine::Current().time(); }

std::optional<AssetMgr::Type> AssetTypeOf(const std::string& managedType) {
  // The member list's classes (generated), plus no type and the managed root, which ask for any asset.
  static const std::map<std::string, AssetMgr::Type, std::less<>> kTypes = [] {
    // These names map to an empty Type, which means any asset. They are still entries of the map,
    // so a lookup finds them.
    std::map<std::string, AssetMgr::Type, std::less<>> types{{"", std::nullopt}, {"System.Object", std::nullopt}};
    // A class without an asset type is left out, so asking for it later ends as not found. emplace
    // keeps an entry that already exists, so the first one for a name wins.
    for (const ManagedAssetType& entry : glue::ManagedAssetTypes())
      if (entry.type) types.emplace(std::string(entry.managed), *entry.type);
    return types;
  }();
  // Two kinds of empty must be kept apart: System.Object gives a result that holds an empty Type,
  // and LoadAsset goes on to load. An unlisted name gives a result that holds nothing, and
  // LoadAsset logs an error.
  auto found = kTypes.find(managedType);
  if (found == kTypes.end()) return std::nullopt;
  return found->second;
}

engine::EngineObject* LoadAsset(const std::string& path, const std::string& managedType) {
  auto type = AssetTypeOf(managedType);
  if (!type) {
    engine::log::Error("Error when loading '" + path + "': " + managedType + " is not an asset type");
    return nullptr;
  }
  return AssetMgr::Load(path, *type).get();
}

namespace {
void LogProblems(const std::string& what, const std::vector<std::string>& problems) {
  for (const auto& problem : problems) engine::log::Warning(what + ": " + problem);
}
}  // namespace

engine::SceneObject* Instantiate(engine::EngineObject* original, engine::SceneObject* parent) {
  if (!original) throw dotnet::HostError("The object to instantiate is null");
  if (auto* templ = dynamic_cast<engine::SceneObjectTemplate*>(original)) {
    std::vector<std::string> problems;
    // A given parent decides the scene, so the new object lands in the same scene as its parent.
    // The active scene counts only without one.
    engine::Scene& scene = parent ? parent->scene() : engine::Engine::Current().scenes().activeScene();
    engine::SceneObject* made = templ->Instantiate(scene, parent, &problems);
    // Logged before the null check, so the reasons for a failed instantiation reach the log even
    // when the throw follows.
    LogProblems("Instantiate " + templ->path(), problems);
    if (!made) throw dotnet::HostError("The template " + templ->path() + " cannot be instantiated");
    return made;
  }
  if (auto* object = dynamic_cast<engine::SceneObject*>(original)) {
    engine::SceneObject* made = engine::InstantiateCopy(*object, parent);
    if (!made)
      throw dotnet::HostError("The scene object " + object->name() +
                              " was made in code and has no description to copy; instantiate a template instead");
    return made;
  }
  throw dotnet::HostError("Only scene objects and templates can be instantiated");
}

engine::SceneObject* ChildAt(engine::SceneObject& object, std::int32_t index) {
  const auto& children = object.children();
  // The sign is tested before the cast, since a negative index would become a huge size_t. With 3
  // children, 0 to 2 pass and 3 throws.
  if (index < 0 || static_cast<std::size_t>(index) >= children.size())
    throw dotnet::HostError("Child index " + std::to_string(index) + " is out of range (" +
                            std::to_string(children.size()) + " children)");
  return children[static_cast<std::size_t>(index)].get();
}

void SetPlacementParent(engine::SceneObject& object, engine::SceneObject* parent, bool keepWorldPosition) {
  // The parent's placement is passed on, not the scene object itself; no parent becomes a null
  // placement.
  object.placement().SetParent(parent ? &parent->placement() : nullptr, keepWorldPosition);
}

engine::SceneObject* FindSceneObject(const std::string& name, bool includeInactive) {
  return engine::Engine::Current().scenes().FindObject(name, includeInactive);
}

}  // namespace scripthost
