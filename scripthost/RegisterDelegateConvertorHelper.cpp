#include "scripthost/RegisterDelegateConvertorHelper.h"

#include <stdexcept>

#include "dotnet/ScriptDomain.h"
#include "scripthost/delegates/DelegateRegistration.h"

namespace scripthost {

// The delegate convertors of the delegate tables, in table order; a refused one (a type that is not a
// delegate type) ends the initialisation with the runtime's not-supported error.
void RegisterDelegateConvertorHelper::Register(dotnet::ScriptDomain& domain) {
  std::string error;
  if (!RegisterDelegateConvertors(domain.registries().delegates(), error)) throw std::runtime_error(error);
}

}  // namespace scripthost
