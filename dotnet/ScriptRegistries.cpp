/*
 * Keeps what is registered for a domain and finds it again by type or method name. Adaptors sit in
 * a list searched from the newest, while redirections and binders sit in maps where a repeated
 * name replaces the entry. FindAdaptorFor reduces a module class to host type names and looks
 * those up with FindAdaptor.
 */
#include "dotnet/ScriptRegistries.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <algorithm>

namespace dotnet {
namespace {
template <class Map>
auto FindIn(const Map& map, std::string_view key) -> decltype(&map.begin()->second) {
  // The result points into the map and stays valid when other keys are added later.
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace

void ScriptRegistries::RegisterCrossBindingAdaptor(std::unique_ptr<CrossBindingAdaptor> adaptor) {
  adaptors_.push_back(std::move(adaptor));
}

const CrossBindingAdaptor* ScriptRegistries::FindAdaptor(std::string_view baseTypeName) const {
  // A later registration for the same type wins, as in every registry of the domain.
  for (auto it = adaptors_.rbegin(); it != adaptors_.rend(); ++it) {
    // BaseTypes returns a new vector, so it is held here to take both iterators from the same one.
    auto bases = (*it)->BaseTypes();
    if (std::find(bases.begin(), bases.end(), baseTypeName) != bases.end()) return it->get();
  }
  return nullptr;
}

const CrossBindingAdaptor* ScriptRegistries::FindAdaptorFor(MonoClass* moduleClass, const ModuleImages& module) const {
  MonoClass* hostBase = moduleClass;
  while (hostBase && module.Contains(hostBase)) hostBase = mono_class_get_parent(hostBase);
  // A host base other than System.Object decides alone: if it has no adaptor, the interfaces are
  // not tried.
  if (hostBase && hostBase != mono_get_object_class()) return FindAdaptor(TypeKey(mono_class_get_type(hostBase), {}));
  // Interfaces of the module's classes, most derived class first, in declaration order.
  for (MonoClass* k = moduleClass; k && module.Contains(k); k = mono_class_get_parent(k)) {
    void* iter = nullptr;
    while (MonoClass* i = mono_class_get_interfaces(k, &iter))
      if (!module.Contains(i))
        if (const CrossBindingAdaptor* adapter = FindAdaptor(TypeKey(mono_class_get_type(i), {}))) return adapter;
  }
  return nullptr;
}

void ScriptRegistries::RegisterMethodRedirection(std::string hostMethod, MethodRedirection handler) {
  redirections_[std::move(hostMethod)] = std::move(handler);
}

const MethodRedirection* ScriptRegistries::FindRedirection(std::string_view hostMethod) const {
  return FindIn(redirections_, hostMethod);
}

void ScriptRegistries::RegisterValueTypeBinder(std::unique_ptr<ValueTypeBinder> binder) {
  // Copied before the move, because the name is a view that the binder provides.
  std::string name(binder->managedType());
  binders_[std::move(name)] = std::move(binder);
}

const ValueTypeBinder* ScriptRegistries::FindValueTypeBinder(std::string_view managedType) const {
  auto it = binders_.find(managedType);
  return it == binders_.end() ? nullptr : it->second.get();
}

}  // namespace dotnet
