#pragma once
#include "engine/core/Component.h"

namespace engine {

// Group transparency: fades, disables or lets pointer events through a whole subtree. Groups multiply
// down the hierarchy until one with `ignoreParentGroups`.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the enabled groups' alphas at and above `object`.
  static float AlphaOf(const SceneObject& object);
  // False when an enabled group at or above `object` is not interactable.
  static bool AllowsInteraction(const SceneObject& object);
  // False when an enabled group at or above `object` does not block raycasts.
  static bool AllowsRaycasts(const SceneObject& object);

  template <class B>
  static void Describe(B& b) {
    b.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

}  // namespace engine
