#pragma once
#include <cstdint>
#include <functional>

typedef struct _MonoObject MonoObject;

namespace engine {
class SceneObject;
}

// Host slots that take the module's predicates and comparisons over scene objects (each child crosses
// as its proxy).
namespace scripthost {

// The first child (in sibling order) that `match` accepts; null when none does.
engine::SceneObject* FindChildWhere(engine::SceneObject& parent, const std::function<bool(MonoObject*)>& match);

// Reorders the children by `compare` (negative: the first comes first), keeping the order of equal ones.
void SortChildren(engine::SceneObject& parent, const std::function<std::int32_t(MonoObject*, MonoObject*)>& compare);

}  // namespace scripthost
