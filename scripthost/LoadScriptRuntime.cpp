#include "scripthost/LoadScriptRuntime.h"

#include <exception>

#include "dotnet/ScriptDomain.h"
#include "scripthost/ComponentAdapter.h"
#include "scripthost/CrossBindingAdapters.h"
#include "scripthost/Registrars.h"
#include "scripthost/ProtoTypeRegistry.h"

namespace scripthost {
namespace {
void FillProtoTypeRegistry(dotnet::ScriptDomain& domain) {
  auto& registry = ProtoTypeRegistry::Shared();
  registry.SetDomain(&domain);
  for (const auto& [name, type] : domain.LoadedTypes())
    if (!name.empty()) registry.Record(name, type);
}

// Runs CLRBindings.Initialize(domain) when the build has it; its absence is no error. The shell's own
// assembly is searched first, so a module declaring a class of that name cannot switch the bindings off.
engine::Status InitializeBindings(dotnet::ScriptDomain& domain) {
  MonoClass* type = domain.FindHostTypeFirst(LoadScriptRuntime::kBindingsClass);
  if (!type) return engine::Status::Ok();
  MonoMethod* initialize = dotnet::ScriptDomain::FindMethod(type, "Initialize", 1);
  if (!initialize) return engine::Status::Ok();
  std::int64_t handle = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&domain));
  void* params[] = {&handle};
  dotnet::ManagedError failure;
  domain.Call(initialize, nullptr, params, &failure);
  if (failure.type.empty() && failure.message.empty()) return engine::Status::Ok();
  return engine::Status::Failure(failure.Text());
}
}  // namespace

engine::Status LoadScriptRuntime::InitializeScriptRuntime(dotnet::ScriptDomain& domain) {
  try {
    RegisterCrossBindingAdaptorHelper::HelperRegister(domain);
    RegisterCLRMethodRedirectionHelper::HelperRegister(domain);
    RegisterMethodDelegateHelper::HelperRegister(domain);
    RegisterFunctionDelegateHelper::HelperRegister(domain);
    RegisterDelegateConvertorHelper::HelperRegister(domain);
    RegisterJsonMapperHelper::HelperRegister(domain);
    RegisterValueTypeBinderHelper::HelperRegister(domain);
    FillProtoTypeRegistry(domain);
    // The JSON mapper's generic reads need no redirection: their type argument, a module class too, is a
    // real runtime type that the mapper's reflection reads directly.
  } catch (const std::exception& e) {
    return engine::Status::Failure(e.what());
  }
  return InitializeBindings(domain);
}

void AdapterRegister::RegisterCrossBindingAdaptor(dotnet::ScriptDomain& domain) {
  // The first eight of the list: all but the scroller delegate adapter.
  auto adapters = CrossBindingAdapters(domain);
  adapters.pop_back();
  for (auto& adapter : adapters) domain.registries().RegisterCrossBindingAdaptor(std::move(adapter));
}

}  // namespace scripthost
