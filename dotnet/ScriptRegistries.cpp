#include "dotnet/ScriptRegistries.h"

#include <algorithm>

namespace dotnet {
namespace {
template <class Map>
auto FindIn(const Map& map, std::string_view key) -> decltype(&map.begin()->second) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
}  // namespace

void ScriptRegistries::RegisterCrossBindingAdaptor(std::unique_ptr<CrossBindingAdaptor> adaptor) {
  adaptors_.push_back(std::move(adaptor));
}

const CrossBindingAdaptor* ScriptRegistries::FindAdaptor(std::string_view baseTypeName) const {
  for (const auto& a : adaptors_)
    if (a->BaseTypeName() == baseTypeName) return a.get();
  return nullptr;
}

void ScriptRegistries::RegisterMethodRedirection(std::string hostMethod, MethodRedirection handler) {
  redirections_[std::move(hostMethod)] = std::move(handler);
}

const MethodRedirection* ScriptRegistries::FindRedirection(std::string_view hostMethod) const {
  return FindIn(redirections_, hostMethod);
}

void ScriptRegistries::RegisterValueTypeBinder(std::unique_ptr<ValueTypeBinder> binder) {
  std::string name(binder->managedType());
  binders_[std::move(name)] = std::move(binder);
}

const ValueTypeBinder* ScriptRegistries::FindValueTypeBinder(std::string_view managedType) const {
  auto it = binders_.find(managedType);
  return it == binders_.end() ? nullptr : it->second.get();
}

}  // namespace dotnet
