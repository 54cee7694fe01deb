#pragma once

#include "engine/core/Expected.h"

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// Prepares a domain that holds the module for the module's entry: the registrars in their fixed order,
// the serialiser's type registry, then the generated bindings when the build has them.
class LoadScriptRuntime {
 public:
  // The bindings class looked up by name: first in the host assemblies, then in every loaded one.
  static constexpr const char* kBindingsClass = "Vesper.Generated.CLRBindings";

  // A failure with the reason when a registration failed (the entry must then not run).
  static engine::Status InitializeScriptRuntime(dotnet::ScriptDomain& domain);
};

// A post-load hook with nothing to do; the launch does not call it.
class HotFixLoadedHelper {
 public:
  static void Init(dotnet::ScriptDomain& domain) {}
};

// A second adapter registrar, unused by the launch (InitializeScriptRuntime uses the helper instead):
// registers the adapters of the helper's list but the scroller delegate's.
class AdapterRegister {
 public:
  static void RegisterCrossBindingAdaptor(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
