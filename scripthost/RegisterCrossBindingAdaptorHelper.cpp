#include "scripthost/RegisterCrossBindingAdaptorHelper.h"

#include "dotnet/ScriptDomain.h"
#include "scripthost/ComponentAdapter.h"

namespace scripthost {

// The cross-binding adapters, in registration order.
void RegisterCrossBindingAdaptorHelper::Register(dotnet::ScriptDomain& domain) {
  domain.registries().RegisterCrossBindingAdaptor(std::make_unique<ComponentAdapter>());
}

}  // namespace scripthost
