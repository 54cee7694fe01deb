/*
 * Keeps a module object reachable through a strong GC handle and gives its text form. ToString
 * finds the most derived override by virtual lookup and calls it only when module code declares
 * it; otherwise the class name stands in.
 */
#include "dotnet/adapters/CrossBindingAdaptor.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "dotnet/adapters/CrossBindingMethod.h"
#include "dotnet/interop/ManagedCallError.h"

namespace dotnet {

Adaptor::Adaptor(MonoObject* instance, const ModuleImages& module)
    : module_(module), instance_(GcHandle::Strong(instance)) {}

MonoObject* Adaptor::ILInstance() const { return instance_.get(); }

std::string Adaptor::ToString() {
  MonoObject* instance = ILInstance();
  MonoClass* klass = mono_object_get_class(instance);
  static MonoMethod* objectToString = mono_class_get_method_from_name(mono_get_object_class(), "ToString", 0);
  MonoMethod* override = mono_object_get_virtual_method(instance, objectToString);
  // The flag stops endless recursion: a module ToString that asks this adaptor for its text gets
  // the class name on the second entry.
  if (!override || !module_.Contains(mono_method_get_class(override)) || isInvokingToString_)
    return DefinitionName(klass);
  isInvokingToString_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{isInvokingToString_};
  return ToUtf8(InvokeOrThrow(override, instance, nullptr));
}

}  // namespace dotnet
