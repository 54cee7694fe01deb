/*
 * Tells a domain how four engine value types map to their managed counterparts, by registering one
 * float-component binder for each with the domain's registries.
 */
#include "scripthost/RegisterValueTypeBinderHelper.h"

#include "dotnet/ScriptDomain.h"
#include "dotnet/ValueTypeBinder.h"
#include "engine/core/Rotation.h"
#include "engine/core/Vector.h"

namespace scripthost {

// The engine's 3-component vector, its rotation quaternion, its 2- and 4-component vectors.
void RegisterValueTypeBinderHelper::Register(dotnet::ScriptDomain& domain) {
  auto& registries = domain.registries();
  // Each binder pairs a native type and its float count with the managed type's full name, so the
  // three must agree: Rotation goes with 4 and "Engine.Quaternion", Vector2 with 2.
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
