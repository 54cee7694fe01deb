#include "scripthost/RegisterJsonMapperHelper.h"

#include <stdexcept>

#include "dotnet/ScriptDomain.h"

namespace scripthost {

// The JSON mapper's exporters and importers are registered with the mapper itself, in managed code; the
// domain argument is not used. A host assembly without them is a broken build, not an option.
void RegisterJsonMapperHelper::Register(dotnet::ScriptDomain& domain) {
  constexpr const char* kRegistrations = "Vesper.Json.JsonRegistrations";
  std::string error;
  if (!domain.Invoke(kRegistrations, "Register", {}, &error)) throw std::runtime_error(error);
}

}  // namespace scripthost
