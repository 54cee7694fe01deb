#pragma once
#include "engine/core/Component.h"
#include "engine/ui/RaycastFilter.h"

namespace Pell {

// Makes its object transparent to the pointer: it neither receives nor blocks pointer events.
class CIgnoreRayCast : public engine::Component, public engine::RaycastFilter {
 public:
  bool IsRaycastLocationValid(engine::Vector2, const engine::Camera*) override { return false; }
};

}  // namespace Pell
