#include "scripthost/RegisterFunctionDelegateHelper.h"

#include "dotnet/ScriptDomain.h"
#include "scripthost/delegates/DelegateRegistration.h"

namespace scripthost {

// The function-delegate signatures of the delegate tables, then one more method-delegate signature.
void RegisterFunctionDelegateHelper::Register(dotnet::ScriptDomain& domain) {
  RegisterFunctionDelegates(domain.registries().delegates());
}

}  // namespace scripthost
