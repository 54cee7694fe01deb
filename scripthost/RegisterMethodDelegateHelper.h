/*
 * Declares the registrar that adds the method delegate signatures to a domain.
 */
#pragma once
#include "scripthost/RegistrarHelper.h"

namespace scripthost {

class RegisterMethodDelegateHelper : public RegistrarHelper<RegisterMethodDelegateHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
