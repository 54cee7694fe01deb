/*
 * Lets host code step a module's async state machine. Both calls resolve their method on first use
 * and do nothing when the module classes do not define it; there is no fallback to a host method.
 */
#include "dotnet/adapters/IAsyncStateMachineAdapter.h"

namespace dotnet {

AsyncStateMachineAdaptor::AsyncStateMachineAdaptor(MonoObject* instance, const ModuleImages& module)
    : Adaptor(instance, module),
      moveNext_("MoveNext", {}, "", module),
      setStateMachine_("SetStateMachine", {"System.Runtime.CompilerServices.IAsyncStateMachine"}, "", module) {}

void AsyncStateMachineAdaptor::MoveNext() {
  MonoObject* instance = ILInstance();
  if (moveNext_.Exists(instance)) moveNext_.Invoke(instance, nullptr);
}

void AsyncStateMachineAdaptor::SetStateMachine(MonoObject* stateMachine) {
  MonoObject* instance = ILInstance();
  // The state machine is passed as an object reference, so the pointer itself fills the slot.
  void* args[] = {stateMachine};
  if (setStateMachine_.Exists(instance)) setStateMachine_.Invoke(instance, args);
}

std::unique_ptr<CrossBindingAdaptor> MakeIAsyncStateMachineAdapter() {
  return std::make_unique<AdapterFor<AsyncStateMachineAdaptor>>(
      std::vector<std::string>{"System.Runtime.CompilerServices.IAsyncStateMachine"},
      "IAsyncStateMachineAdapter.Adaptor");
}

}  // namespace dotnet
