/*
 * Translates Mono's delegate classes into the name-based signatures and delegate types that the
 * registry compares. InvokeSignature walks the parameters and result of Invoke, DelegateTypeOf
 * combines the definition name with the type arguments, and both name types through TypeKey.
 * Because TypeKey consults ModuleImages, an image must be added before the classes that use its
 * types are described.
 */
#include "dotnet/delegates/ManagedTypes.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/utils/mono-publib.h>

#include <algorithm>

namespace dotnet {

bool ModuleImages::Contains(MonoClass* klass) const {
  return klass && std::find(images_.begin(), images_.end(), mono_class_get_image(klass)) != images_.end();
}

std::string TypeKey(MonoType* type, const ModuleImages& module) {
  // Tested before the runtime name is asked for, so all module classes share one key and
  // signatures differing only in them compare equal.
  if (module.Contains(mono_class_from_mono_type(type))) return ManagedSignature::kModuleObject;
  char* name = mono_type_get_name(type);
  std::string key = name ? name : "?";
  // Mono allocates the printed name for the caller, so it is copied into key and then freed.
  mono_free(name);
  return key;
}

std::string DefinitionName(MonoClass* klass) {
  std::string name = mono_class_get_name(klass);
  // A nested class has no namespace of its own in metadata; the recursion takes it from the
  // outermost class.
  if (MonoClass* outer = mono_class_get_nesting_type(klass)) return DefinitionName(outer) + "." + name;
  std::string ns = mono_class_get_namespace(klass);
  return ns.empty() ? name : ns + "." + name;
}

ManagedSignature InvokeSignature(MonoClass* delegateClass, const ModuleImages& module) {
  ManagedSignature signature;
  MonoMethod* invoke = mono_get_delegate_invoke(delegateClass);
  if (!invoke) return signature;
  MonoMethodSignature* sig = mono_method_signature(invoke);
  void* iter = nullptr;
  while (MonoType* p = mono_signature_get_params(sig, &iter)) signature.parameters.push_back(TypeKey(p, module));
  MonoType* result = mono_signature_get_return_type(sig);
  // A void result stays empty, which is what makes isFunction() false.
  if (mono_type_get_type(result) != MONO_TYPE_VOID) signature.result = TypeKey(result, module);
  return signature;
}

ManagedDelegateType DelegateTypeOf(MonoClass* delegateClass, const ModuleImages& module) {
  ManagedDelegateType type{DefinitionName(delegateClass), {}};
  // Generic definitions carry a backtick and arity, such as "System.Predicate`1"; without one, the
  // reflection call is skipped.
  if (type.definition.find('`') == std::string::npos) return type;
  // The type arguments come from reflection: the embedding interface does not expose them.
  static MonoMethod* getArguments = mono_class_get_method_from_name(
      mono_class_from_name(mono_get_corlib(), "System", "Type"), "GetGenericArguments", 0);
  MonoObject* reflected =
      reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(delegateClass)));
  MonoObject* error = nullptr;
  // The reflected object's class derives from System.Type, so the override has to be looked up on
  // the object itself.
  MonoMethod* method = mono_object_get_virtual_method(reflected, getArguments);
  auto* arguments = reinterpret_cast<MonoArray*>(mono_runtime_invoke(method, reflected, nullptr, &error));
  // On failure the type keeps its definition but has no arguments.
  if (error || !arguments) return type;
  for (uintptr_t i = 0; i < mono_array_length(arguments); ++i) {
    auto* argument = mono_array_get(arguments, MonoReflectionType*, i);
    type.typeArguments.push_back(TypeKey(mono_reflection_type_get_type(argument), module));
  }
  return type;
}

bool IsGenericActionOrFunction(const ManagedDelegateType& type) {
  const std::string& d = type.definition;
  // The backtick in the prefixes keeps out longer names that merely begin with Action or Func.
  return d == "System.Action" || d.starts_with("System.Action`") || d.starts_with("System.Func`");
}

}  // namespace dotnet
