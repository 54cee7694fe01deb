/*
 * Forwards Dispose to a module object, if its module classes define a void, parameterless method
 * of that name.
 */
#include "dotnet/adapters/IDisposableAdapter.h"

namespace dotnet {

DisposableAdaptor::DisposableAdaptor(MonoObject* instance, const ModuleImages& module)
    : Adaptor(instance, module), dispose_("Dispose", {}, "", module) {}

void DisposableAdaptor::Dispose() {
  MonoObject* instance = ILInstance();
  // No disposed state is kept here: a second call runs the module method again.
  if (dispose_.Exists(instance)) dispose_.Invoke(instance, nullptr);
}

std::unique_ptr<CrossBindingAdaptor> MakeIDisposableAdapter() {
  return std::make_unique<AdapterFor<DisposableAdaptor>>(std::vector<std::string>{"System.IDisposable"},
                                                         "IDisposableAdapter.Adaptor");
}

}  // namespace dotnet
