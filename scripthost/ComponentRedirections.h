#pragma once

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// The eight redirections of the scene object's and component's add- and get-component methods, so
// that module classes become module components and are found again. Without them (a domain that has
// not been initialised) those methods see host component types only.
class ComponentRedirections {
 public:
  // The host methods, in registration order; the index is what the managed side passes.
  static constexpr const char* kHostMethods[] = {
      "Engine.SceneObject::AddComponent`1",
      "Engine.SceneObject::AddComponent(System.Type)",
      "Engine.SceneObject::GetComponent`1",
      "Engine.Component::GetComponent`1",
      "Engine.SceneObject::GetComponents`1",
      "Engine.Component::GetComponents`1",
      "Engine.SceneObject::GetComponent(System.String)",
      "Engine.Component::GetComponent(System.String)",
  };
  static void Register(dotnet::ScriptDomain& domain);
  // Declares the internal calls of component and routine calls (once per process).
  static void DeclareInternalCalls();
};

}  // namespace scripthost
