/*
 * Holds the stateless decisions behind list dragging: which movement counts, which way it points,
 * who owns the drag and where the list settles.
 */
#include "cardtable/ListDragRules.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/ui/PointerEvent.h"

namespace cardtable {

engine::Vector2 FirstMovement(const engine::Input& input, const engine::PointerEvent& event) {
  return input.touchCount() > 0 ? input.GetTouch(0).deltaPosition : event.delta;
}

DragPosition SwipeDirection(engine::Vector2 movement, bool isVertical) {
  if (isVertical) return movement.y > 0 ? DragPosition::Up : DragPosition::Down;
  return movement.x > 0 ? DragPosition::Right : DragPosition::Left;
}

bool DragMovesItem(engine::Vector2 movement, bool isVertical) {
  const float across = std::fabs(movement.x);
  const float along = std::fabs(movement.y);
  return isVertical ? across > along : across < along;
}

// With width 100 and half length 50, -130 gives -100, -160 gives -200 and exactly -150 stays at
// -100. The sign of contentX is dropped, so the result is never above zero.
std::optional<float> SnapTarget(float contentX, float itemWidth, float halfItemLength) {
  // Written as a negation so that NaN is refused too.
  if (!(itemWidth > 0)) return std::nullopt;
  const float distance = std::fabs(contentX);
  const float items = std::trunc(distance / itemWidth);
  float boundary = itemWidth * items;
  if (distance > halfItemLength + boundary) boundary = itemWidth * (items + 1);
  return -boundary;
}

}  // namespace cardtable
