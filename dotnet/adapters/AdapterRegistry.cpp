#include "dotnet/adapters/AdapterRegistry.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <algorithm>

namespace dotnet {

void AdapterRegistry::Register(std::unique_ptr<CrossBindingAdaptor> adapter) {
  adapters_.push_back(std::move(adapter));
}

const CrossBindingAdaptor* AdapterRegistry::FindByBaseType(const std::string& fullName) const {
  // A later registration for the same type wins, as with every registry of the domain.
  for (auto it = adapters_.rbegin(); it != adapters_.rend(); ++it) {
    auto bases = (*it)->BaseTypes();
    if (std::find(bases.begin(), bases.end(), fullName) != bases.end()) return it->get();
  }
  return nullptr;
}

const CrossBindingAdaptor* AdapterRegistry::FindFor(MonoClass* moduleClass, const ModuleImages& module) const {
  MonoClass* hostBase = moduleClass;
  while (hostBase && module.Contains(hostBase)) hostBase = mono_class_get_parent(hostBase);
  if (hostBase && hostBase != mono_get_object_class())
    return FindByBaseType(TypeKey(mono_class_get_type(hostBase), {}));
  // Interfaces of the module's classes, most derived class first, in declaration order.
  for (MonoClass* k = moduleClass; k && module.Contains(k); k = mono_class_get_parent(k)) {
    void* iter = nullptr;
    while (MonoClass* i = mono_class_get_interfaces(k, &iter))
      if (!module.Contains(i))
        if (const CrossBindingAdaptor* adapter = FindByBaseType(TypeKey(mono_class_get_type(i), {}))) return adapter;
  }
  return nullptr;
}

}  // namespace dotnet
