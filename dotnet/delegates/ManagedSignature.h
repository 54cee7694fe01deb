#pragma once
#include <string>
#include <vector>

namespace dotnet {

// A delegate's shape in managed type names, as the runtime prints them ("System.Int32",
// "System.Collections.Generic.List<System.String>"); objects of the module's classes are named
// kModuleObject. An empty result means an action.
struct ManagedSignature {
  static constexpr const char* kModuleObject = "<module object>";

  std::vector<std::string> parameters;
  std::string result;

  bool isFunction() const { return !result.empty(); }
  friend bool operator==(const ManagedSignature&, const ManagedSignature&) = default;
  friend auto operator<=>(const ManagedSignature&, const ManagedSignature&) = default;
};

// "Action<System.Int32>", "Func<System.Int32, System.Boolean>", "Action".
std::string SignatureText(const ManagedSignature& signature);

// A concrete delegate type: its definition ("System.Predicate`1", "Vesper.UIEvent.VoidDelegate") and, for a
// generic one, its type arguments.
struct ManagedDelegateType {
  std::string definition;
  std::vector<std::string> typeArguments;

  friend bool operator==(const ManagedDelegateType&, const ManagedDelegateType&) = default;
  friend auto operator<=>(const ManagedDelegateType&, const ManagedDelegateType&) = default;
};

// "System.Predicate`1<System.Int32>".
std::string DelegateTypeText(const ManagedDelegateType& type);

}  // namespace dotnet
