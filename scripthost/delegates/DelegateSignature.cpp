/*
 * Renders a delegate signature as generic type text, with a function's result type last.
 */
#include "scripthost/delegates/DelegateSignature.h"

namespace scripthost {

std::string SignatureText(const DelegateSignature& signature) {
  std::string text = signature.isFunction() ? "Func" : "Action";
  const int count = signature.parameterCount();
  // Only an action can lack the angle brackets; a function without parameters still lists its
  // result, as in "Func<bool>".
  if (count == 0 && !signature.isFunction()) return text;
  text += '<';
  for (int i = 0; i < count; ++i) {
    if (i) text += ", ";
    text += TypeRoleName(signature.parameters[i]);
  }
  if (signature.isFunction()) {
    if (count) text += ", ";
    text += TypeRoleName(signature.result);
  }
  return text + '>';
}

}  // namespace scripthost
