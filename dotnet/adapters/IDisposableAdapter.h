#pragma once
#include <memory>

#include "dotnet/adapters/AdapterFor.h"
#include "dotnet/adapters/CrossBindingMethod.h"

namespace dotnet {

// A module disposable: "Dispose", nothing when absent. Not among the registered adapters; its adaptor
// type is named by one of the delegate signatures.
class DisposableAdaptor : public Adaptor {
 public:
  DisposableAdaptor(MonoObject* instance, const ModuleImages& module);
  void Dispose();

 private:
  CrossBindingMethod dispose_;
};

std::unique_ptr<CrossBindingAdaptor> MakeIDisposableAdapter();

}  // namespace dotnet
