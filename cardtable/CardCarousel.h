#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "tween/Curve.h"
#include "tween/Tween.h"

namespace cardtable {

class CarouselItem;

// A carousel of an odd number of cards on one row. Each item has a place on the curves' time axis,
// the middle item at 0.5 and its neighbours one item's share (1 / count) apart; the position curve
// maps that place to a spot on the row (0 the left end, 1 the right end, `width` apart), the scale
// curve to the item's size. Items are drawn from the smallest to the largest, so the middle one is on
// top. Stepping right or left moves every item one place, animated over `stepSeconds` with the tween
// library's default ease; the curves' wrap modes carry an item leaving one end round to the other.
class CardCarousel : public engine::Component {
 public:
  tween::Curve scaleCurve;
  tween::Curve positionCurve;
  std::vector<engine::ObjectRef<CarouselItem>> items;
  float width = 800;
  float stepSeconds = 0.3f;
  // The smallest drawn size: the scale curve's 0..1 maps onto minScale..1, so the cards at the ends
  // stay readable instead of shrinking to specks.
  float minScale = 0.45f;
  float itemScale = 1;  // the middle card's size (the others in proportion)

  // Lays the items out; false (logged) for an even or empty list.
  bool Initialise();
  // Every item one place to the right (the item left of the middle comes to the middle), or left.
  void StepRight();
  void StepLeft();

  // The item in the middle once the current step has ended.
  int centerIndex() const;
  bool initialised() const { return initialised_; }

 private:
  void Step(int places);
  void SetOffset(float offset);
  void Layout();

  float offset_ = 0;  // current shift in places; the target of a running step is `target_`
  int target_ = 0;
  tween::TweenPtr step_;
  bool initialised_ = false;
};

}  // namespace cardtable
