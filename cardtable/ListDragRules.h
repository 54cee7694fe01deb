#pragma once
#include <optional>

#include "cardtable/DragPosition.h"
#include "engine/core/Vector.h"

namespace engine {
class Input;
struct PointerEvent;
}  // namespace engine

// How the card lists tell a drag of an item from a drag of the list (from the drag's first movement),
// and where a list scrolled towards negative x comes to rest on whole items.
namespace cardtable {

// The first touch's movement during the last frame; without touches (a mouse) the pointer's own movement.
engine::Vector2 FirstMovement(const engine::Input& input, const engine::PointerEvent& event);

// Along a vertical list: Up when dy > 0, else Down; along a horizontal one: Right when dx > 0, else Left.
DragPosition SwipeDirection(engine::Vector2 movement, bool isVertical);

// A drag across the list belongs to the item; one along it, or diagonal (equal magnitudes), to the list.
bool DragMovesItem(engine::Vector2 movement, bool isVertical);

// The content x at the item boundary nearest to `contentX` (exactly half way goes back towards the start);
// nothing for an item width not greater than 0.
std::optional<float> SnapTarget(float contentX, float itemWidth, float halfItemLength);

}  // namespace cardtable
