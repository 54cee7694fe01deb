#pragma once
#include <memory>
#include <vector>

#include "dotnet/adapters/CrossBindingAdaptor.h"

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// The nine cross-binding adapters, in registration order: component, iterator, graphic, data asset,
// exception, enumerable, async state machine, event args, scroller delegate.
std::vector<std::unique_ptr<dotnet::CrossBindingAdaptor>> CrossBindingAdapters(dotnet::ScriptDomain& domain);

}  // namespace scripthost
