/*
 * Drives an iterator object by calling its Current, MoveNext, Reset and Dispose methods. Each call
 * goes through Find, which looks the method up once and keeps the answer, then through
 * InvokeOrThrow, so managed exceptions surface as ManagedCallError. Unlike CrossBindingMethod, the
 * lookup checks only the name and the absence of parameters, not the result type.
 */
#include "dotnet/adapters/IteratorAdapter.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>

#include "dotnet/adapters/CrossBindingMethod.h"
#include "dotnet/interop/ManagedCallError.h"

namespace dotnet {
namespace {

// The module's classes come first; a host iterator (handed to the routine runner too) has its own.
MonoMethod* FindWithoutParameters(MonoClass* klass, const char* name) {
  for (; klass; klass = mono_class_get_parent(klass))
    if (MonoMethod* m = mono_class_get_method_from_name(klass, name, 0)) return m;
  return nullptr;
}

}  // namespace

std::vector<std::string> IteratorAdapter::BaseTypes() const {
  return {"System.Collections.Generic.IEnumerator<System.Object>", "System.Collections.IEnumerator",
          "System.IDisposable"};
}

std::unique_ptr<dotnet::Adaptor> IteratorAdapter::CreateCLRInstance(MonoObject* instance,
                                                                    const ModuleImages& module) const {
  return std::make_unique<Adaptor>(instance, module);
}

MonoMethod* IteratorAdapter::Adaptor::Find(Member& member) {
  if (!member.resolved) {
    // Marked before the lookup, so an absent member is remembered as well.
    member.resolved = true;
    MonoClass* klass = mono_object_get_class(ILInstance());
    member.method = FindWithoutParameters(klass, member.name);
    // The plain name is tried on the whole class chain first, so a public Dispose on a base class
    // wins over an explicit one on a derived class.
    if (!member.method && member.fallback) member.method = FindWithoutParameters(klass, member.fallback);
  }
  return member.method;
}

MonoObject* IteratorAdapter::Adaptor::Current() {
  MonoMethod* m = Find(current_);
  return m ? InvokeOrThrow(m, ILInstance(), nullptr) : nullptr;
}

bool IteratorAdapter::Adaptor::MoveNext() {
  MonoMethod* m = Find(moveNext_);
  // An iterator without MoveNext counts as ended.
  if (!m) return false;
  MonoObject* result = InvokeOrThrow(m, ILInstance(), nullptr);
  // The lookup ignores the result type, so a void MoveNext could be found; it returns null, which
  // must not reach the unboxing below.
  if (!result) throw ManagedCallError(reinterpret_cast<MonoObject*>(mono_get_exception_null_reference()));
  return *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
}

void IteratorAdapter::Adaptor::Reset() {
  if (MonoMethod* m = Find(reset_)) InvokeOrThrow(m, ILInstance(), nullptr);
}

void IteratorAdapter::Adaptor::Dispose() {
  if (MonoMethod* m = Find(dispose_)) InvokeOrThrow(m, ILInstance(), nullptr);
}

}  // namespace dotnet
