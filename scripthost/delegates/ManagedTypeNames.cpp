/*
 * Turns delegate signatures and delegate types described by role into managed descriptions that
 * spell out full type names. Roles go through ManagedTypeName, while a delegate kind becomes
 * either a fixed .NET name or an engine name built from its text form.
 */
#include "scripthost/delegates/ManagedTypeNames.h"

namespace scripthost {
namespace {

// Engine and package types of the host API live in one namespace, under their role names.
constexpr const char* kEngineNamespace = "Engine.";

// Predicate and Comparison carry their arity of one in the literal, so `typeArguments` matters
// only to the kinds that reach the default branch.
std::string DelegateDefinition(DelegateKind kind, int typeArguments) {
  switch (kind) {
    case DelegateKind::Predicate:
      return "System.Predicate`1";
    case DelegateKind::Comparison:
      return "System.Comparison`1";
    case DelegateKind::Action:
      return "System.Action";
    case DelegateKind::ThreadStart:
      return "System.Threading.ThreadStart";
    case DelegateKind::WaitCallback:
      return "System.Threading.WaitCallback";
    case DelegateKind::AsyncCallback:
      return "System.AsyncCallback";
    case DelegateKind::UnhandledExceptionEventHandler:
      return "System.UnhandledExceptionEventHandler";
    case DelegateKind::MatchEvaluator:
      return "System.Text.RegularExpressions.MatchEvaluator";
    case DelegateKind::UIEventVoidDelegate:
      return "Vesper.UIEvent.VoidDelegate";
    default:
      break;
  }
  // The engine's and the packages' delegate types, generic ones with their arity.
  std::string name = kEngineNamespace + DelegateTypeText(ConcreteDelegateType{kind, {}});
  return typeArguments ? name + "`" + std::to_string(typeArguments) : name;
}

}  // namespace

dotnet::ManagedSignature ManagedSignatureOf(const DelegateSignature& signature) {
  dotnet::ManagedSignature managed;
  for (int i = 0; i < signature.parameterCount(); ++i)
    managed.parameters.push_back(ManagedTypeName(signature.parameters[i]));
  // The None result of an action becomes an empty string here, which is how a missing result is
  // written.
  managed.result = ManagedTypeName(signature.result);
  return managed;
}

dotnet::ManagedDelegateType ManagedDelegateTypeOf(const ConcreteDelegateType& type) {
  dotnet::ManagedDelegateType managed;
  for (TypeRole argument : type.typeArguments)
    if (argument != TypeRole::None) managed.typeArguments.push_back(ManagedTypeName(argument));
  // Unused slots were skipped above, so the arity is the number of arguments kept: {Bool, None}
  // gives 1. It is known only after the loop.
  managed.definition = DelegateDefinition(type.kind, static_cast<int>(managed.typeArguments.size()));
  return managed;
}

}  // namespace scripthost
