#pragma once
#include <array>
#include <initializer_list>
#include <string>

#include "scripthost/delegates/TypeRole.h"

namespace scripthost {

// The shape of a generic action (no result) or function: up to three parameter types and a result type.
struct DelegateSignature {
  static constexpr int kMaxParameters = 3;

  std::array<TypeRole, kMaxParameters> parameters{};  // unused slots hold None
  TypeRole result = TypeRole::None;                   // None: an action

  constexpr bool isFunction() const { return result != TypeRole::None; }
  constexpr int parameterCount() const {
    int n = 0;
    while (n < kMaxParameters && parameters[n] != TypeRole::None) ++n;
    return n;
  }
  friend constexpr bool operator==(const DelegateSignature&, const DelegateSignature&) = default;
};

// An action with the given parameter types.
constexpr DelegateSignature ActionOf(std::initializer_list<TypeRole> parameters) {
  DelegateSignature s;
  int i = 0;
  for (TypeRole p : parameters) s.parameters[i++] = p;
  return s;
}
// A function of the given parameter types returning `result`.
constexpr DelegateSignature FunctionOf(std::initializer_list<TypeRole> parameters, TypeRole result) {
  DelegateSignature s = ActionOf(parameters);
  s.result = result;
  return s;
}

// "Action<int, string>", "Func<int, bool>", "Action": the signature as error texts name it.
std::string SignatureText(const DelegateSignature& signature);

}  // namespace scripthost
