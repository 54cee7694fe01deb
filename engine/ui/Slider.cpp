/*
 * Holds a value within its limits and sets the handle's anchors from it, again every late frame,
 * so limits changed directly also move the handle.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/UIRect.h"

namespace engine {

void Slider::set_value(float v) {
  // The limits are sorted because std::clamp needs them in order; minValue may be the larger.
  float clamped = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (clamped == value_) return;
  value_ = clamped;
  UpdateHandle();
  onValueChanged.Invoke(value_);
}

void Slider::OnCreate() { UpdateHandle(); }

void Slider::UpdateHandle() {
  if (!handleRect) {  // the handle area may be built after the slider
    PlacementNode* area = placement().Find(kHandleArea);
    if (area && area->childCount() > 0) handleRect = area->GetChild(0)->sceneObject().GetComponent<UIRect>();
  }
  UIRect* handle = handleRect.get();
  if (!handle) return;
  float at = std::clamp(normalizedValue(), 0.0f, 1.0f);
  handle->SetAnchors({at, handle->anchorMin().y}, {at, handle->anchorMax().y});
}

}  // namespace engine
