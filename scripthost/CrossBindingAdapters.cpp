/*
 * Builds the adapter objects for a script domain and hands them over in one vector, without
 * registering them here.
 */
#include "scripthost/CrossBindingAdapters.h"

#include "dotnet/adapters/DataAssetAdapter.h"
#include "dotnet/adapters/EventArgsAdapter.h"
#include "dotnet/adapters/ExceptionAdapter.h"
#include "dotnet/adapters/GraphicAdapter.h"
#include "dotnet/adapters/IAsyncStateMachineAdapter.h"
#include "dotnet/adapters/IEnumerableAdapter.h"
#include "dotnet/adapters/IteratorAdapter.h"
#include "scripthost/ComponentAdapter.h"
#include "scripthost/IScrollerDelegateAdapter.h"

namespace scripthost {

// Ownership of the adapters passes to the caller, and the order of the push_back calls is the
// order the caller sees.
std::vector<std::unique_ptr<dotnet::CrossBindingAdaptor>> CrossBindingAdapters(dotnet::ScriptDomain& domain) {
  std::vector<std::unique_ptr<dotnet::CrossBindingAdaptor>> adapters;
  adapters.push_back(std::make_unique<ComponentAdapter>());
  adapters.push_back(std::make_unique<dotnet::IteratorAdapter>());
  adapters.push_back(dotnet::MakeGraphicAdapter());
  adapters.push_back(dotnet::MakeDataAssetAdapter());
  adapters.push_back(dotnet::MakeExceptionAdapter());
  adapters.push_back(dotnet::MakeIEnumerableAdapter());
  adapters.push_back(dotnet::MakeIAsyncStateMachineAdapter());
  adapters.push_back(dotnet::MakeEventArgsAdapter());
  // Takes the domain at construction, unlike the adapters above, so `domain` must already be
  // usable here.
  adapters.push_back(std::make_unique<IScrollerDelegateAdapter>(domain));
  return adapters;
}

}  // namespace scripthost
