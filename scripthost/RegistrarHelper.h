#pragma once
#include <memory>

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// The shape every registrar shares: one instance, made on first use, whose Register(domain) performs
// the registrar's list in order. The registrations themselves live in the domain.
template <class Derived>
class RegistrarHelper {
 public:
  static inline std::unique_ptr<Derived> Instance;

  static void HelperRegister(dotnet::ScriptDomain& domain) {
    if (!Instance) Instance = std::make_unique<Derived>();
    Instance->Register(domain);
  }
};

}  // namespace scripthost
