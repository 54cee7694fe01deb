#pragma once
#include <memory>

namespace dotnet {
class ScriptDomain;
}

namespace scripthost {

// The shape every registrar shares: one instance, made on first use, whose Register(domain) performs
// the registrar's list in order (`Registrations`). The registrations themselves live in the domain.
template <void (*Registrations)(dotnet::ScriptDomain&)>
class RegistrarHelper {
 public:
  static inline std::unique_ptr<RegistrarHelper> Instance;

  static void HelperRegister(dotnet::ScriptDomain& domain) {
    if (!Instance) Instance = std::make_unique<RegistrarHelper>();
    Instance->Register(domain);
  }
  void Register(dotnet::ScriptDomain& domain) { Registrations(domain); }
};

// The lists of the seven registrars LoadScriptRuntime runs, in its order.
void CrossBindingAdaptorRegistrations(dotnet::ScriptDomain& domain);
void CLRMethodRedirectionRegistrations(dotnet::ScriptDomain& domain);
void MethodDelegateRegistrations(dotnet::ScriptDomain& domain);
void FunctionDelegateRegistrations(dotnet::ScriptDomain& domain);
void DelegateConvertorRegistrations(dotnet::ScriptDomain& domain);
void JsonMapperRegistrations(dotnet::ScriptDomain& domain);
void ValueTypeBinderRegistrations(dotnet::ScriptDomain& domain);

using RegisterCrossBindingAdaptorHelper = RegistrarHelper<&CrossBindingAdaptorRegistrations>;
using RegisterCLRMethodRedirectionHelper = RegistrarHelper<&CLRMethodRedirectionRegistrations>;
using RegisterMethodDelegateHelper = RegistrarHelper<&MethodDelegateRegistrations>;
using RegisterFunctionDelegateHelper = RegistrarHelper<&FunctionDelegateRegistrations>;
using RegisterDelegateConvertorHelper = RegistrarHelper<&DelegateConvertorRegistrations>;
using RegisterJsonMapperHelper = RegistrarHelper<&JsonMapperRegistrations>;
using RegisterValueTypeBinderHelper = RegistrarHelper<&ValueTypeBinderRegistrations>;

}  // namespace scripthost
