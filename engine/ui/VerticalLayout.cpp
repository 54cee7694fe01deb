/*
 * Restacks the children on each late frame by rewriting their anchors, pivot and y position; their
 * own height and x offset are kept.
 */
#include "engine/ui/VerticalLayout.h"

#include "engine/ui/UIRect.h"

namespace engine {

void VerticalLayout::Arrange() {
  float offset = padding;
  for (const auto& child : sceneObject().children()) {
    if (!child->activeSelf() || child->destroyPending()) continue;
    auto* rect = child->GetComponent<UIRect>();
    if (!rect) continue;
    rect->set_anchorMin({0, 1});
    rect->set_anchorMax({1, 1});
    rect->set_pivot({0.5f, 1});
    rect->set_anchoredPosition({rect->anchoredPosition().x, -offset});
    offset += rect->sizeDelta().y + spacing;
  }
  // Drops the gap after the last child: padding 10, spacing 5 and two 20-high children give 60,
  // then 55, then 65 with the bottom padding.
  if (offset > padding) offset -= spacing;
  offset += padding;
  if (auto* own = GetComponent<UIRect>(); own && fitHeight) own->set_sizeDelta({own->sizeDelta().x, offset});
}

}  // namespace engine
