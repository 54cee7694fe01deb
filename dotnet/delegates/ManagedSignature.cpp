/*
 * Builds the readable text of signatures and delegate types, joining type names with commas inside
 * angle brackets.
 */
#include "dotnet/delegates/ManagedSignature.h"

namespace dotnet {
namespace {
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}
}  // namespace

std::string SignatureText(const ManagedSignature& signature) {
  std::vector<std::string> arguments = signature.parameters;
  // The result goes last, as in C#'s Func. No parameters and a System.Int32 result give
  // "Func<System.Int32>", so only an action can print without brackets.
  if (signature.isFunction()) arguments.push_back(signature.result);
  const char* kind = signature.isFunction() ? "Func" : "Action";
  return arguments.empty() ? kind : std::string(kind) + "<" + Joined(arguments) + ">";
}

std::string DelegateTypeText(const ManagedDelegateType& type) {
  return type.typeArguments.empty() ? type.definition : type.definition + "<" + Joined(type.typeArguments) + ">";
}

}  // namespace dotnet
