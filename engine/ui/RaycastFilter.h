#pragma once
#include "engine/core/Vector.h"

namespace engine {

class Camera;

// A component that decides whether a pointer ray may hit its object (and the objects below it in the
// hierarchy). Returning false lets the pointer fall through to whatever lies behind.
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPosition, const Camera* eventCamera) = 0;
};

}  // namespace engine
