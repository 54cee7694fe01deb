/*
 * Runs the module's predicates and comparisons over a copied list of an object's children. The
 * callbacks may destroy or move children, so each reference is tested again before it is used.
 */
#include "scripthost/ChildQueries.h"

#include <algorithm>
#include <vector>

#include "dotnet/HostCall.h"
#include "dotnet/ScriptDomain.h"
#include "engine/core/EngineObject.h"
#include "engine/core/SceneObject.h"

namespace scripthost {
namespace {

// The children now, by reference: the module's callback may destroy any of them.
std::vector<engine::ObjectRef<engine::SceneObject>> ChildrenOf(const engine::SceneObject& parent) {
  std::vector<engine::ObjectRef<engine::SceneObject>> children;
  for (const auto& child : parent.children()) children.emplace_back(child.get());
  return children;
}

MonoObject* ProxyOf(engine::SceneObject* object) {
  return dotnet::CurrentDomain().proxies().ProxyFor(object, "Engine.SceneObject");
}

}  // namespace

engine::SceneObject* FindChildWhere(engine::SceneObject& parent, const std::function<bool(MonoObject*)>& match) {
  if (!match) throw dotnet::HostError("The predicate is null");
  // A child destroyed by an earlier call of the predicate tests false here and is skipped.
  for (const auto& child : ChildrenOf(parent))
    if (child && match(ProxyOf(child.get()))) return child.get();
  return nullptr;
}

void SortChildren(engine::SceneObject& parent, const std::function<std::int32_t(MonoObject*, MonoObject*)>& compare) {
  if (!compare) throw dotnet::HostError("The comparison is null");
  auto children = ChildrenOf(parent);
  std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) {
    return a && b && compare(ProxyOf(a.get()), ProxyOf(b.get())) < 0;
  });
  int index = 0;
  // Only children still alive and still under this parent take an index, which leaves no gaps: if
  // B of A, B, C is gone, A gets 0 and C gets 1.
  for (const auto& child : children)
    if (child && child->parent() == &parent) child->SetSiblingIndex(index++);
}

}  // namespace scripthost
