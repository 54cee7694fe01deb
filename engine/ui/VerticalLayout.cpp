#include "engine/ui/VerticalLayout.h"

#include "engine/ui/UIRect.h"

namespace engine {

void VerticalLayout::Arrange() {
  float offset = padding;
  for (const auto& child : sceneObject().children()) {
    if (!child->activeSelf() || child->destroyPending()) continue;
    auto* rect = child->GetComponent<UIRect>();
    if (!rect) continue;
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->anchoredPosition = {rect->anchoredPosition.x, -offset};
    offset += rect->sizeDelta.y + spacing;
  }
  if (offset > padding) offset -= spacing;
  offset += padding;
  if (auto* own = GetComponent<UIRect>(); own && fitHeight) own->sizeDelta.y = offset;
}

}  // namespace engine
