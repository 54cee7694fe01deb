/*
 * Declares the registrar that hands the cross-binding adapters to a domain's registries.
 */
#pragma once
#include "scripthost/RegistrarHelper.h"

namespace scripthost {

class RegisterCrossBindingAdaptorHelper : public RegistrarHelper<RegisterCrossBindingAdaptorHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
