/*
 * Keeps two numbers for the row: a whole target that steps change at once, and a fractional offset
 * that a tween carries towards it. Every offset the tween writes lays the whole row out again from
 * the curves. Steps do nothing until Initialise has succeeded.
 */
#include "cardtable/CardCarousel.h"

#include <algorithm>
#include <string>

#include "cardtable/CarouselItem.h"
#include "engine/core/EngineLog.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIRect.h"
#include "tween/Tweens.h"

namespace cardtable {

// Empty references go first, so the parity check counts live items. An odd count gives index count
// / 2 equally many neighbours on both sides.
bool CardCarousel::Initialise() {
  std::erase_if(items, [](const auto& item) { return !item; });
  if (items.empty() || items.size() % 2 == 0) {
    engine::log::Error("CardCarousel needs an odd number of items, has " + std::to_string(items.size()));
    return false;
  }
  initialised_ = true;
  Layout();
  return true;
}

void CardCarousel::StepRight() { Step(1); }
void CardCarousel::StepLeft() { Step(-1); }

int CardCarousel::centerIndex() const {
  const int count = static_cast<int>(items.size());
  if (count == 0) return -1;
  const int middle = count / 2;
  // The remainder of a negative number is negative in C++, hence the added count. With 5 items and
  // target 3, (2 - 3) % 5 is -1, which becomes index 4.
  return ((middle - target_) % count + count) % count;
}

void CardCarousel::Step(int places) {
  if (!initialised_) return;
  target_ += places;
  // Stops the running tween so that two never write offset_ together. The target accumulates, so
  // two quick steps end two places on.
  if (step_) step_->Kill();
  step_ = tween::To(
      *this, [this] { return offset_; }, [this](float value) { SetOffset(value); }, static_cast<float>(target_),
      stepSeconds);
}

void CardCarousel::SetOffset(float offset) {
  offset_ = offset;
  Layout();
}

void CardCarousel::Layout() {
  const int count = static_cast<int>(items.size());
  const int middle = count / 2;
  struct Placed {
    CarouselItem* item;
    float scale;
  };
  std::vector<Placed> placed;
  placed.reserve(items.size());
  for (int i = 0; i < count; ++i) {
    CarouselItem* item = items[i].get();
    if (!item) continue;
    // With 5 items at rest the places are 0.1, 0.3, 0.5, 0.7 and 0.9. One step right adds 0.2,
    // taking the last to 1.1, where the curves' wrap modes decide.
    const float place = 0.5f + (static_cast<float>(i - middle) + offset_) / static_cast<float>(count);
    const float curve = std::clamp(scaleCurve.Evaluate(place), 0.0f, 1.0f);
    const float scale = (minScale + (1.0f - minScale) * curve) * itemScale;
    const float x = (positionCurve.Evaluate(place) - 0.5f) * width;
    engine::PlacementNode& node = item->placement();
    // A UI item is placed through its rectangle (whose layout owns the node's position).
    if (auto* rect = item->GetComponent<engine::UIRect>())
      rect->set_anchoredPosition({x, 0});
    else
      node.set_localPosition({x, 0, 0});
    node.set_localScale({scale, scale, 1});
    placed.push_back({item, scale});
  }
  // Depth: the larger an item, the later it draws.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.scale < b.scale; });
  // Going through the sorted list leaves the largest item last among its siblings. The stable sort
  // keeps items of equal scale in list order.
  for (const Placed& p : placed) p.item->placement().SetAsLastSibling();
}

}  // namespace cardtable
