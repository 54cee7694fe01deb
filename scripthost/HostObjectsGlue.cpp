#include "scripthost/HostObjectsGlue.h"

#include "dotnet/HostCall.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Engine.h"
#include "resources/AssetMgr.h"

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
  if (auto* sceneObject = dynamic_cast<engine::SceneObject*>(object))
    engine::Destroy(*sceneObject);
  else if (auto* component = dynamic_cast<engine::Component*>(object))
    engine::Destroy(*component);
  else if (auto* asset = dynamic_cast<engine::Asset*>(object))
    asset->Destroy();
}

void DestroyObjectImmediate(engine::EngineObject* object) {
  RequireObject(object);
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

AssetMgr::Type AssetTypeOf(const std::string& managedType) {
  if (managedType == "Engine.TextAsset") return engine::AssetType::RawBytes;
  if (!managedType.empty() && managedType != "Engine.Asset" && managedType != "Engine.EngineObject")
    throw dotnet::HostError("AssetMgr.Load: " + managedType + " is not an asset type");
  return std::nullopt;
}

engine::Asset* LoadAsset(const std::string& path, const std::string& managedType) {
  return AssetMgr::Load(path, AssetTypeOf(managedType)).get();
}

}  // namespace scripthost
