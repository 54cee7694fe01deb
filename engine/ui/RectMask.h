#pragma once
#include "engine/core/Component.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {

// Clips its object's subtree to its UI rectangle (the rectangle's screen bounding box): nothing below it
// draws outside, and pointers outside do not reach it. A scroll view's viewport carries one.
class RectMask : public Component, public RaycastFilter {
 public:
  bool IsRaycastLocationValid(Vector2 screenPosition, const Camera* eventCamera) override;
};

}  // namespace engine
