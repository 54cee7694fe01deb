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
    rect->SetAnchors({0, 0.5f}, {0, 0.5f});
    rect->set_anchoredPosition({x + rect->sizeDelta().x * rect->pivot().x, 0});
    x += rect->sizeDelta().x + spacing;
  }
  if (auto* own = GetComponent<engine::UIRect>()) own->set_sizeDelta({x - spacing + padding, own->sizeDelta().y});
}

}  // namespace cardtable
