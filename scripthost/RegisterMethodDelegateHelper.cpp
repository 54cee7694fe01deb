#include "scripthost/RegisterMethodDelegateHelper.h"

#include <stdexcept>
#include <string>

#include "dotnet/ScriptDomain.h"
#include "scripthost/delegates/DelegateRegistration.h"

namespace scripthost {

void RegisterMethodDelegateHelper::Register(dotnet::ScriptDomain& domain) {
  RegisterMethodDelegates(domain.delegates());
}

}  // namespace scripthost
