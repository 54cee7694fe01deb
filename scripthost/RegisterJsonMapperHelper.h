/*
 * Declares the registrar that runs the JSON mapper's managed registration method.
 */
#pragma once
#include "scripthost/RegistrarHelper.h"

namespace scripthost {

class RegisterJsonMapperHelper : public RegistrarHelper<RegisterJsonMapperHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
