#include "scripthost/Registrars.h"

#include <stdexcept>
#include <string>

#include "dotnet/ScriptDomain.h"
#include "dotnet/ValueTypeBinder.h"
#include "engine/core/Rotation.h"
#include "engine/core/Vector.h"
#include "scripthost/ComponentRedirections.h"
#include "scripthost/CrossBindingAdapters.h"
#include "scripthost/delegates/DelegateRegistration.h"

namespace scripthost {

// The nine cross-binding adapters, in registration order.
void CrossBindingAdaptorRegistrations(dotnet::ScriptDomain& domain) {
  for (auto& adapter : CrossBindingAdapters(domain))
    domain.registries().RegisterCrossBindingAdaptor(std::move(adapter));
}

void CLRMethodRedirectionRegistrations(dotnet::ScriptDomain& domain) {
  ComponentRedirections::Register(domain);
}

// The method-delegate signatures of the delegate tables, in table order.
void MethodDelegateRegistrations(dotnet::ScriptDomain& domain) {
  RegisterMethodDelegates(domain.delegates());
}

// The function signatures, then one more action signature.
void FunctionDelegateRegistrations(dotnet::ScriptDomain& domain) {
  RegisterFunctionDelegates(domain.delegates());
}

// A convertor the runtime refuses (a type that is no delegate type) stops the initialisation.
void DelegateConvertorRegistrations(dotnet::ScriptDomain& domain) {
  if (const engine::Status registered = RegisterDelegateConvertors(domain.delegates()); !registered)
    throw std::runtime_error(registered.error());
}

// The JSON mapper's exporters and importers are registered with the mapper itself, in managed code; the
// domain argument is not used. A host assembly without them is a broken build, not an option.
void JsonMapperRegistrations(dotnet::ScriptDomain& domain) {
  constexpr const char* kRegistrations = "Vesper.Json.JsonRegistrations";
  if (const engine::Status registered = domain.Invoke(kRegistrations, "Register", {}); !registered)
    throw std::runtime_error(registered.error());
}

// The engine's 3-component vector, its rotation quaternion, its 2- and 4-component vectors.
void ValueTypeBinderRegistrations(dotnet::ScriptDomain& domain) {
  auto& registries = domain.registries();
  registries.RegisterValueTypeBinder(
      std::make_unique<dotnet::FloatComponentsBinder<engine::Vector3, 3>>("Engine.Vector3"));
  registries.RegisterValueTypeBinder(
      std::make_unique<dotnet::FloatComponentsBinder<engine::Rotation, 4>>("Engine.Quaternion"));
  registries.RegisterValueTypeBinder(
      std::make_unique<dotnet::FloatComponentsBinder<engine::Vector2, 2>>("Engine.Vector2"));
  registries.RegisterValueTypeBinder(
      std::make_unique<dotnet::FloatComponentsBinder<engine::Vector4, 4>>("Engine.Vector4"));
}

}  // namespace scripthost
