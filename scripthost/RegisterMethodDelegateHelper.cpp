#include "scripthost/RegisterMethodDelegateHelper.h"

#include <stdexcept>
#include <string>

#include "dotnet/ScriptDomain.h"
#include "scripthost/delegates/DelegateRegistration.h"

namespace scripthost {

// The method-delegate signatures of the delegate tables, in table order.
void RegisterMethodDelegateHelper::Register(dotnet::ScriptDomain& domain) {
  RegisterMethodDelegates(domain.delegates());
}

}  // namespace scripthost
