/*
 * Gets an enumerator from a module object through its GetEnumerator method.
 */
#include "dotnet/adapters/IEnumerableAdapter.h"

namespace dotnet {

EnumerableAdaptor::EnumerableAdaptor(MonoObject* instance, const ModuleImages& module)
    : Adaptor(instance, module), getEnumerator_("GetEnumerator", {}, "System.Collections.IEnumerator", module) {}

MonoObject* EnumerableAdaptor::GetEnumerator() {
  MonoObject* instance = ILInstance();
  // The result type is part of the match: a GetEnumerator declared to return a generic enumerator
  // is not this member, and null comes back.
  return getEnumerator_.Exists(instance) ? getEnumerator_.Invoke(instance, nullptr) : nullptr;
}

std::unique_ptr<CrossBindingAdaptor> MakeIEnumerableAdapter() {
  return std::make_unique<AdapterFor<EnumerableAdaptor>>(std::vector<std::string>{"System.Collections.IEnumerable"},
                                                         "IEnumerableAdapter.Adaptor");
}

}  // namespace dotnet
