/*
 * Declares the registrar that binds the engine's vector and rotation types by value.
 */
#pragma once
#include "scripthost/RegistrarHelper.h"

namespace scripthost {

class RegisterValueTypeBinderHelper : public RegistrarHelper<RegisterValueTypeBinderHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
