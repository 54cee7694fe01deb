/*
 * Declares the registrar for component method redirections, run through the inherited
 * HelperRegister.
 */
#pragma once
#include "scripthost/RegistrarHelper.h"

namespace scripthost {

class RegisterCLRMethodRedirectionHelper : public RegistrarHelper<RegisterCLRMethodRedirectionHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
