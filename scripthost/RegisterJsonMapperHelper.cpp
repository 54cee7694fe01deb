#include "scripthost/RegisterJsonMapperHelper.h"

#include <stdexcept>

#include "dotnet/ScriptDomain.h"

namespace scripthost {

// The JSON mapper's exporters and importers are registered with the mapper itself, in managed code,
// when the host assembly carries it; the domain argument is not used.
void RegisterJsonMapperHelper::Register(dotnet::ScriptDomain& domain) {
  constexpr const char* kRegistrations = "Vesper.Json.JsonMapperRegistrations";
  if (!domain.FindType(kRegistrations)) return;
  std::string error;
  if (!domain.Invoke(kRegistrations, "Register", {}, &error)) throw std::runtime_error(error);
}

}  // namespace scripthost
