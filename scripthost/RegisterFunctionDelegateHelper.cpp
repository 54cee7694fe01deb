#include "scripthost/RegisterFunctionDelegateHelper.h"

#include <stdexcept>
#include <string>

#include "dotnet/ScriptDomain.h"
#include "scripthost/delegates/DelegateRegistration.h"

namespace scripthost {

// The function signatures, then one more action signature.
void RegisterFunctionDelegateHelper::Register(dotnet::ScriptDomain& domain) {
  RegisterFunctionDelegates(domain.delegates());
}

}  // namespace scripthost
