#pragma once
#include <string>

#include "dotnet/adapters/AdapterFor.h"
#include "dotnet/adapters/CrossBindingMethod.h"

namespace dotnet {

// Holds a module exception in host code. Each member runs the module's override, or the host
// exception's own implementation when the module class has none or its override calls the base.
class ExceptionAdaptor : public Adaptor {
 public:
  ExceptionAdaptor(MonoObject* instance, const ModuleImages& module);

  std::string Message();
  MonoObject* Data();
  MonoObject* GetBaseException();
  std::string StackTrace();
  std::string HelpLink();
  void SetHelpLink(const std::string& value);
  std::string Source();
  void SetSource(const std::string& value);
  // `info` is a serialisation info object, `context` points at a streaming context value.
  void GetObjectData(MonoObject* info, void* context);

 private:
  MonoObject* Forward(CrossBindingMethod& member, void** args = nullptr);

  CrossBindingMethod getMessage_, getData_, getBaseException_, getStackTrace_, getHelpLink_, setHelpLink_, getSource_,
      setSource_, getObjectData_;
};

inline std::unique_ptr<CrossBindingAdaptor> MakeExceptionAdapter() {
  return std::make_unique<AdapterFor<ExceptionAdaptor>>(std::vector<std::string>{"System.Exception"},
                                                        "ExceptionAdapter.Adaptor");
}

}  // namespace dotnet
