/*
 * Binds one named member of a module object to two methods: the module's own and the host base's.
 * Resolve runs on first use and keeps both results, so later calls skip the search.
 * ShouldInvokeBase tells the caller which of Invoke and InvokeBase to use, and both end in
 * InvokeOrThrow, which turns a managed exception into a C++ one.
 */
#include "dotnet/adapters/CrossBindingMethod.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include "dotnet/interop/ManagedCallError.h"

namespace dotnet {
namespace {

// The flag clears on every way out of the call, exceptions included.
struct InCallScope {
  bool& flag;
  explicit InCallScope(bool& f) : flag(f) { flag = true; }
  ~InCallScope() { flag = false; }
};

}  // namespace

CrossBindingMethod::CrossBindingMethod(std::string name, std::vector<std::string> parameterTypes,
                                       std::string resultType, const ModuleImages& module)
    : name_(std::move(name)),
      parameterTypes_(std::move(parameterTypes)),
      resultType_(std::move(resultType)),
      module_(module) {}

bool CrossBindingMethod::Matches(MonoMethod* method) const {
  if (name_ != mono_method_get_name(method)) return false;
  MonoMethodSignature* sig = mono_method_signature(method);
  // The count must agree before the loop below, which indexes parameterTypes_ without a bounds
  // check.
  if (!sig || mono_signature_get_param_count(sig) != parameterTypes_.size()) return false;
  void* iter = nullptr;
  std::size_t i = 0;
  while (MonoType* p = mono_signature_get_params(sig, &iter))
    if (TypeKey(p, ModuleImages{}) != parameterTypes_[i++]) return false;
  MonoType* result = mono_signature_get_return_type(sig);
  // A void result is spelled as the empty string, the same form the constructor receives for
  // members without a result.
  const std::string resultName = mono_type_get_type(result) == MONO_TYPE_VOID ? "" : TypeKey(result, ModuleImages{});
  return resultName == resultType_;
}

MonoMethod* CrossBindingMethod::FindDeclared(MonoClass* klass) const {
  void* iter = nullptr;
  while (MonoMethod* m = mono_class_get_methods(klass, &iter))
    if (Matches(m)) return m;
  return nullptr;
}

void CrossBindingMethod::Resolve(MonoObject* instance) {
  if (resolved_) return;
  // Set before the search, so a member that was not found is not searched for again. The first
  // instance's class decides for this handle.
  resolved_ = true;
  // The module's own classes, most derived first; then the host classes for the base implementation.
  MonoClass* klass = mono_object_get_class(instance);
  // The walk goes on after a match, because klass must end on the first host class for the next
  // loop. With module classes B : A and A : System.Exception, a match in B still leads on past A
  // to System.Exception.
  for (; klass && module_.Contains(klass); klass = mono_class_get_parent(klass))
    if (!method_) method_ = FindDeclared(klass);
  for (; klass && !baseMethod_; klass = mono_class_get_parent(klass)) baseMethod_ = FindDeclared(klass);
}

bool CrossBindingMethod::Exists(MonoObject* instance) {
  Resolve(instance);
  return method_ != nullptr;
}

bool CrossBindingMethod::ShouldInvokeBase(MonoObject* instance) { return !Exists(instance) || inCall_; }

MonoObject* CrossBindingMethod::Invoke(MonoObject* instance, void** args) {
  Resolve(instance);
  if (!method_) return nullptr;
  InCallScope scope(inCall_);
  return InvokeOrThrow(method_, instance, args);
}

MonoObject* CrossBindingMethod::InvokeBase(MonoObject* instance, void** args) {
  Resolve(instance);
  return baseMethod_ ? InvokeOrThrow(baseMethod_, instance, args) : nullptr;
}

MonoObject* InvokeOrThrow(MonoMethod* method, MonoObject* instance, void** args) {
  MonoObject* exception = nullptr;
  // The runtime's invoke makes no virtual dispatch, so a base method passed here runs itself and
  // not the module's override. Passing &exception brings a managed exception back as an object.
  MonoObject* result = mono_runtime_invoke(method, instance, args, &exception);
  ManagedCallError::ThrowIfSet(exception);
  return result;
}

}  // namespace dotnet
