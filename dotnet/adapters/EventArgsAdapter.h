#pragma once
#include <memory>

#include "dotnet/adapters/AdapterFor.h"
#include "dotnet/adapters/CrossBindingMethod.h"

namespace dotnet {

// Module event arguments: nothing but the text form.
class EventArgsAdaptor : public Adaptor {
 public:
  using Adaptor::Adaptor;
};

std::unique_ptr<CrossBindingAdaptor> MakeEventArgsAdapter();

}  // namespace dotnet
