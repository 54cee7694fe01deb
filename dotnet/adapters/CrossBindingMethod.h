#pragma once
#include <string>
#include <vector>

#include "dotnet/delegates/ManagedTypes.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoObject MonoObject;

namespace dotnet {

// One member an adaptor forwards to its module object: found on first use, by name and exact signature
// (parameter and result type names as the runtime prints them, "System.Int32&" for by-reference), in
// the module object's own classes; the host base's method of the same shape is found alongside for the
// base fallback. The outcome, absence included, is kept for the life of the handle.
class CrossBindingMethod {
 public:
  CrossBindingMethod(std::string name, std::vector<std::string> parameterTypes, std::string resultType,
                     const ModuleImages& module);

  const std::string& name() const { return name_; }
  // Whether the module object's class defines the member.
  bool Exists(MonoObject* instance);
  // True when no module method exists, or when it is running (the module method calls the base member):
  // the host base implementation then runs instead.
  bool ShouldInvokeBase(MonoObject* instance);
  bool inCall() const { return inCall_; }

  // Calls the module method with `args` (as the runtime's invoke takes them); the result boxed, or null
  // for no result or no module method. Throws ManagedCallError when the module method throws.
  MonoObject* Invoke(MonoObject* instance, void** args);
  // Calls the host base implementation, not virtually. Null result when the base has no such method.
  MonoObject* InvokeBase(MonoObject* instance, void** args);

 private:
  void Resolve(MonoObject* instance);
  bool Matches(MonoMethod* method) const;
  MonoMethod* FindDeclared(MonoClass* klass) const;

  std::string name_;
  std::vector<std::string> parameterTypes_;
  std::string resultType_;
  const ModuleImages& module_;
  MonoMethod* method_ = nullptr;
  MonoMethod* baseMethod_ = nullptr;
  bool resolved_ = false;
  bool inCall_ = false;
};

// Invokes a method, raising ManagedCallError for a managed exception.
MonoObject* InvokeOrThrow(MonoMethod* method, MonoObject* instance, void** args);

}  // namespace dotnet
