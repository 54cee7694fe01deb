#include "scripthost/RegisterDelegateConvertorHelper.h"

#include <stdexcept>
#include <string>

#include "dotnet/ScriptDomain.h"
#include "scripthost/delegates/DelegateRegistration.h"

namespace scripthost {

// A convertor the runtime refuses (a type that is no delegate type) stops the initialisation.
void RegisterDelegateConvertorHelper::Register(dotnet::ScriptDomain& domain) {
  std::string error;
  if (!RegisterDelegateConvertors(domain.delegates(), error)) throw std::runtime_error(error);
}

}  // namespace scripthost
