#include "cardtable/CardRowLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UIRect.h"

namespace cardtable {

void CardRowLayout::Arrange() {
  float x = padding;
  for (const auto& child : sceneObject().children()) {
    if (!child->activeSelf()) continue;
    auto* rect = child->GetComponent<engine::UIRect>();
    if (!rect) continue;
    rect->anchorMin = rect->anchorMax = {0, 0.5f};
    rect->anchoredPosition = {x + rect->sizeDelta.x * rect->pivot.x, 0};
    x += rect->sizeDelta.x + spacing;
  }
  if (auto* own = GetComponent<engine::UIRect>()) own->sizeDelta.x = x - spacing + padding;
}

}  // namespace cardtable
