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

// The seven registrars LoadScriptRuntime runs, in its order.
class RegisterCrossBindingAdaptorHelper : public RegistrarHelper<RegisterCrossBindingAdaptorHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

class RegisterCLRMethodRedirectionHelper : public RegistrarHelper<RegisterCLRMethodRedirectionHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

class RegisterMethodDelegateHelper : public RegistrarHelper<RegisterMethodDelegateHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

class RegisterFunctionDelegateHelper : public RegistrarHelper<RegisterFunctionDelegateHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

class RegisterDelegateConvertorHelper : public RegistrarHelper<RegisterDelegateConvertorHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

class RegisterJsonMapperHelper : public RegistrarHelper<RegisterJsonMapperHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

class RegisterValueTypeBinderHelper : public RegistrarHelper<RegisterValueTypeBinderHelper> {
 public:
  void Register(dotnet::ScriptDomain& domain);
};

}  // namespace scripthost
