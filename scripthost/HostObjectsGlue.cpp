#include "scripthost/HostObjectsGlue.h"

#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptLogHandler.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetType.h"
#include "engine/core/Engine.h"
#include "resources/AssetMgr.h"

namespace scripthost {
namespace {
AssetMgr::Type AssetTypeOf(const std::string& managedType) {
  if (managedType == "Engine.TextAsset") return engine::AssetType::RawBytes;
  if (managedType.empty() || managedType == "Engine.Asset" || managedType == "Engine.EngineObject") return std::nullopt;
  throw dotnet::HostError("AssetMgr: " + managedType + " is not an asset type");
}

// AssetMgr.LoadAsync: the managed task's completion source is held until the load completes, then
// completed with the asset's proxy (null for a failed load) through the managed side.
void StartLoadAsync(MonoString* path, MonoString* typeName, MonoObject* source, std::int32_t* failed) {
  dotnet::GuardHostCall(failed, [&] {
    dotnet::ScriptDomain& domain = dotnet::CurrentDomain();
    auto task = AssetMgr::LoadAsync(dotnet::ToUtf8(path), AssetTypeOf(dotnet::ToUtf8(typeName)));
    auto held = std::make_shared<dotnet::GcHandle>(dotnet::GcHandle::Strong(source));
    task.ContinueWith([&domain, life = domain.LifeToken(), held](const std::shared_ptr<engine::Asset>& asset) {
      if (life.expired()) return;
      const dotnet::ScriptValue args[] = {dotnet::ManagedRef{held->get()},
                                          dotnet::ManagedRef{domain.proxies().ProxyFor(asset.get(), "Engine.Asset")}};
      dotnet::ManagedError error;
      if (!domain.Invoke("Vesper.AssetMgr", "CompleteLoad", nullptr, args, nullptr, &error))
        dotnet::ScriptLogHandler::LogException(error);
    });
  });
}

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

engine::Asset* LoadAsset(const std::string& path, const std::string& managedType) {
  return AssetMgr::Load(path, AssetTypeOf(managedType)).get();
}

void DeclareHostObjectCalls() {
  static bool declared = false;
  if (declared) return;
  declared = true;
  dotnet::InternalCalls::Add("Vesper.AssetMgr::StartLoadAsync", reinterpret_cast<const void*>(&StartLoadAsync));
}

}  // namespace scripthost
