#pragma once
#include <memory>

#include "dotnet/adapters/AdapterFor.h"

namespace dotnet {

// A module class derived from the engine's maskable UI graphic: its adaptor is a plain graphic that only
// holds the module object. Inert in this build: the host assembly offers modules no such base (the
// engine draws only its own graphics), so no module class can reach it; it stays registered because
// the adapter list is part of the script runtime's fixed set-up.
class GraphicAdaptor : public Adaptor {
 public:
  using Adaptor::Adaptor;
};

inline std::unique_ptr<CrossBindingAdaptor> MakeGraphicAdapter() {
  return std::make_unique<AdapterFor<GraphicAdaptor>>(std::vector<std::string>{"Engine.MaskableGraphic"},
                                                      "GraphicAdapter.Adaptor");
}

}  // namespace dotnet
