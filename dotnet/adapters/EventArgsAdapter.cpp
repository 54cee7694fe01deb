/*
 * Builds the adapter that ties System.EventArgs to an adaptor with no forwarded members.
 */
#include "dotnet/adapters/EventArgsAdapter.h"

namespace dotnet {

std::unique_ptr<CrossBindingAdaptor> MakeEventArgsAdapter() {
  return std::make_unique<AdapterFor<EventArgsAdaptor>>(std::vector<std::string>{"System.EventArgs"},
                                                        "EventArgsAdapter.Adaptor");
}

}  // namespace dotnet
