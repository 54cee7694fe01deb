#include "scripthost/RegisterCrossBindingAdaptorHelper.h"

#include "dotnet/ScriptDomain.h"
#include "scripthost/CrossBindingAdapters.h"

namespace scripthost {

// The nine cross-binding adapters, in registration order.
void RegisterCrossBindingAdaptorHelper::Register(dotnet::ScriptDomain& domain) {
  for (auto& adapter : CrossBindingAdapters(domain))
    domain.registries().RegisterCrossBindingAdaptor(std::move(adapter));
}

}  // namespace scripthost
