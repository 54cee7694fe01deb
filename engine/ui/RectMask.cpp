/*
 * Pointer positions count only inside the object's rectangle; without a UIRect every position is
 * valid.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/UIRect.h"

namespace engine {

bool RectMask::IsRaycastLocationValid(Vector2 screenPosition, const Camera* eventCamera) {
  auto* rect = GetComponent<UIRect>();
  return !rect || rect->ContainsScreenPoint(screenPosition, eventCamera);
}

}  // namespace engine
