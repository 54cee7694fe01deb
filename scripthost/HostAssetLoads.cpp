#include "scripthost/HostAssetLoads.h"

#include <mono/metadata/object.h>

#include <memory>

#include "dotnet/GcHandle.h"
#include "dotnet/HostCall.h"
#include "dotnet/InternalCalls.h"
#include "dotnet/ScriptDomain.h"
#include "dotnet/ScriptLogHandler.h"
#include "engine/assets/Asset.h"
#include "engine/core/EngineLog.h"
#include "scripthost/HostObjectsGlue.h"

namespace scripthost {
namespace {

// Completes the task held by `source` (a task completion source of the module) with the asset's proxy.
void Complete(dotnet::ScriptDomain& domain, MonoObject* source, engine::Asset* asset) {
  dotnet::ScriptDomain::Scope scope(domain);
  MonoMethod* complete =
      dotnet::ScriptDomain::FindMethod(domain.FindType("Vesper.Interop.HostAssetLoads"), "Complete", 2);
  void* args[] = {source, domain.proxies().ProxyFor(asset, "Engine.EngineObject")};
  dotnet::ManagedError error;
  domain.Call(complete, nullptr, args, &error);
  // A continuation of the module's may throw inside the completion: it is the module's error.
  if (!error.type.empty()) dotnet::ScriptLogHandler::LogException(error);
}

void Start(MonoString* path, MonoString* typeName, MonoObject* source, std::int32_t* failed) {
  dotnet::GuardHostCall(failed, [&] {
    dotnet::ScriptDomain& domain = dotnet::CurrentDomain();
    const std::string pathText = dotnet::ToUtf8(path), typeText = dotnet::ToUtf8(typeName);
    auto type = AssetTypeOf(typeText);
    if (!type) {  // a failed load: the task ends with null
      engine::log::Error("Error when loading '" + pathText + "': " + typeText + " is not an asset type");
      Complete(domain, source, nullptr);
      return;
    }
    AssetLoadTask task = AssetMgr::LoadAsync(pathText, *type);
    auto held = std::make_shared<dotnet::GcHandle>(dotnet::GcHandle::Strong(source));
    std::weak_ptr<const void> life = domain.LifeToken();
    dotnet::ScriptDomain* target = &domain;
    task.ContinueWith([held, life, target](const std::shared_ptr<engine::Asset>& asset) {
      if (!life.expired()) Complete(*target, held->get(), asset.get());
    });
  });
}

}  // namespace

void HostAssetLoads::DeclareInternalCalls() {
  static bool declared = false;
  if (declared) return;
  declared = true;
  dotnet::InternalCalls::Add("Vesper.Interop.HostAssetLoads::Start", reinterpret_cast<const void*>(&Start));
}

}  // namespace scripthost
