/*
 * Declares the registrar that adds the function delegate signatures to a domain.
 */
#pragma once
#include "scripthost/RegistrarHelper.h"

namespace scripthost {

class RegisterFunctionDelegateHelper : public RegistrarHelper<RegisterFunctionDelegateHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
