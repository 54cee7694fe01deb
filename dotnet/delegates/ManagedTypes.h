#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dotnet/delegates/ManagedSignature.h"

typedef struct _MonoClass MonoClass;
typedef struct _MonoType MonoType;
typedef struct _MonoImage MonoImage;

namespace dotnet {

// Which classes belong to the module: objects of these are named ManagedSignature::kModuleObject in
// signatures, whatever their class.
class ModuleImages {
 public:
  void Add(MonoImage* image) { images_.push_back(image); }
  bool Contains(MonoClass* klass) const;

 private:
  std::vector<MonoImage*> images_;
};

// The name of a type in signatures: the runtime's printed name, or kModuleObject for a module class.
std::string TypeKey(MonoType* type, const ModuleImages& module);
// The class's name without type arguments, nesting included: "System.Predicate`1", "Vesper.UIEvent.VoidDelegate".
std::string DefinitionName(MonoClass* klass);
// The shape of a delegate class's Invoke.
ManagedSignature InvokeSignature(MonoClass* delegateClass, const ModuleImages& module);
// The delegate class as a concrete delegate type (definition and type arguments).
ManagedDelegateType DelegateTypeOf(MonoClass* delegateClass, const ModuleImages& module);
// True for System.Action and System.Action`1.. / System.Func`1..: the runtime's generic action and function.
bool IsGenericActionOrFunction(const ManagedDelegateType& type);

}  // namespace dotnet
