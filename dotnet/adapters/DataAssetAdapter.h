#pragma once
#include <memory>

#include "dotnet/adapters/AdapterFor.h"

namespace dotnet {

// A module class derived from the engine's scriptable data-asset base: nothing but the text form.
// Inert in this build: the host assembly offers modules no data-asset base (module data lives in JSON
// text assets), so no module class can reach it; it stays registered with the fixed adapter list.
class DataAssetAdaptor : public Adaptor {
 public:
  using Adaptor::Adaptor;
};

inline std::unique_ptr<CrossBindingAdaptor> MakeDataAssetAdapter() {
  return std::make_unique<AdapterFor<DataAssetAdaptor>>(std::vector<std::string>{"Engine.DataAsset"},
                                                        "DataAssetAdapter.Adaptor");
}

}  // namespace dotnet
