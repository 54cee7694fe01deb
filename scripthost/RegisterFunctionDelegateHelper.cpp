#include "scripthost/RegisterFunctionDelegateHelper.h"

#include <string_view>

#include "dotnet/ScriptDomain.h"

namespace scripthost {
namespace {
// Function-delegate signatures: the parameter types' full names, then the result type's, comma-separated.
constexpr std::string_view kSignatures[] = {""};
}  // namespace

void RegisterFunctionDelegateHelper::Register(dotnet::ScriptDomain& domain) {
  for (std::string_view signature : kSignatures)
    if (!signature.empty()) domain.registries().RegisterFunctionDelegate(std::string(signature));
}

}  // namespace scripthost
