/*
 * Declares the registrar for delegate convertors, whose Register throws when one is refused.
 */
#pragma once
#include "scripthost/RegistrarHelper.h"

namespace scripthost {

class RegisterDelegateConvertorHelper : public RegistrarHelper<RegisterDelegateConvertorHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
