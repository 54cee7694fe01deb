/*
 * Feeds the signature and convertor tables to the .NET delegate registry, turning the type roles
 * of each row into managed types on the way. The registrars keep no state of their own.
 */
#include "scripthost/delegates/DelegateRegistration.h"

#include "dotnet/delegates/DelegateRegistry.h"
#include "scripthost/delegates/ManagedTypeNames.h"

namespace scripthost {

void RegisterMethodDelegates(dotnet::DelegateRegistry& registry) {
  for (const DelegateSignature& s : MethodDelegateSignatures())
    registry.RegisterMethodDelegate(ManagedSignatureOf(s).parameters);
}

void RegisterFunctionDelegates(dotnet::DelegateRegistry& registry) {
  for (const DelegateSignature& s : FunctionDelegateSignatures()) {
    // A non-const local, so that both of its parts can be moved into the registry call.
    auto managed = ManagedSignatureOf(s);
    registry.RegisterFunctionDelegate(std::move(managed.parameters), std::move(managed.result));
  }
  registry.RegisterMethodDelegate(ManagedSignatureOf(TrailingMethodDelegateSignature()).parameters);
}

engine::Status RegisterDelegateConvertors(dotnet::DelegateRegistry& registry) {
  // Rows accepted before a refusal stay registered, since nothing here takes them back.
  for (const DelegateConvertorEntry& entry : DelegateConvertors())
    if (engine::Status status = registry.RegisterDelegateConvertor(ManagedDelegateTypeOf(entry.target),
                                                                   ManagedSignatureOf(entry.source));
        !status)
      return status;
  return engine::Status::Ok();
}

}  // namespace scripthost
