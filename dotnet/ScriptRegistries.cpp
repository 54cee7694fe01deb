#include "dotnet/ScriptRegistries.h"

#include <algorithm>

namespace dotnet {
namespace {
template <class Map>
auto FindIn(const Map& map, std::string_view key) -> decltype(&map.begin()->second) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
void AddOnce(std::vector<std::string>& list, std::string signature) {
  if (std::find(list.begin(), list.end(), signature) == list.end()) list.push_back(std::move(signature));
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

void ScriptRegistries::RegisterMethodDelegate(std::string signature) {
  AddOnce(methodDelegates_, std::move(signature));
}
void ScriptRegistries::RegisterFunctionDelegate(std::string signature) {
  AddOnce(functionDelegates_, std::move(signature));
}
bool ScriptRegistries::HasMethodDelegate(std::string_view s) const {
  return std::find(methodDelegates_.begin(), methodDelegates_.end(), s) != methodDelegates_.end();
}
bool ScriptRegistries::HasFunctionDelegate(std::string_view s) const {
  return std::find(functionDelegates_.begin(), functionDelegates_.end(), s) != functionDelegates_.end();
}

void ScriptRegistries::RegisterDelegateConvertor(std::string delegateType, DelegateConvertor convertor) {
  convertors_[std::move(delegateType)] = std::move(convertor);
}

const DelegateConvertor* ScriptRegistries::FindDelegateConvertor(std::string_view delegateType) const {
  return FindIn(convertors_, delegateType);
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
