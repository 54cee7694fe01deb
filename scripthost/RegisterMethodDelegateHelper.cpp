#include "scripthost/RegisterMethodDelegateHelper.h"

#include <string_view>

#include "dotnet/ScriptDomain.h"

namespace scripthost {
namespace {
// Method-delegate signatures: the parameter types' full names, comma-separated.
constexpr std::string_view kSignatures[] = {""};
}  // namespace

void RegisterMethodDelegateHelper::Register(dotnet::ScriptDomain& domain) {
  for (std::string_view signature : kSignatures)
    if (!signature.empty()) domain.registries().RegisterMethodDelegate(std::string(signature));
}

}  // namespace scripthost
