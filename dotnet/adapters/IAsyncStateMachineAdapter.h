#pragma once
#include <memory>

#include "dotnet/adapters/AdapterFor.h"
#include "dotnet/adapters/CrossBindingMethod.h"

namespace dotnet {

// A module async state machine driven by host code: "MoveNext" and "SetStateMachine".
class AsyncStateMachineAdaptor : public Adaptor {
 public:
  AsyncStateMachineAdaptor(MonoObject* instance, const ModuleImages& module);
  void MoveNext();
  void SetStateMachine(MonoObject* stateMachine);

 private:
  CrossBindingMethod moveNext_, setStateMachine_;
};

std::unique_ptr<CrossBindingAdaptor> MakeIAsyncStateMachineAdapter();

}  // namespace dotnet
