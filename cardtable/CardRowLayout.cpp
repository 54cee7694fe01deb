/*
 * Places the active children from left to right, then records the settings and engine versions the
 * row was built with. The per-frame check compares against that record and lets an unchanged row
 * skip the work.
 */
#include "cardtable/CardRowLayout.h"

#include "engine/core/Engine.h"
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
    // The position is that of the pivot, so the pivot's share of the width is added: x 10, width
    // 100 and pivot 0.5 give 60.
    rect->set_anchoredPosition({x + rect->sizeDelta().x * rect->pivot().x, 0});
    x += rect->sizeDelta().x + spacing;
  }
  // Takes back the spacing added after the last child. Two children 100 wide with spacing 10 and
  // padding 5 bring x to 225, and the width to 220.
  if (auto* own = GetComponent<engine::UIRect>()) own->set_sizeDelta({x - spacing + padding, own->sizeDelta().y});
  const engine::Engine& engine = engine::Engine::Current();
  // Read after the writes above, so the row's own changes are not taken for new ones in the next
  // frame.
  arrangedGeometry_ = engine.geometryVersion();
  arrangedHierarchy_ = engine.hierarchyVersion();
  arrangedSpacing_ = spacing;
  arrangedPadding_ = padding;
}

bool CardRowLayout::ArrangedAlready() const {
  const engine::Engine& engine = engine::Engine::Current();
  // Children added, removed, moved or switched on or off change the hierarchy version.
  if (arrangedGeometry_ == ~0ull || engine.hierarchyVersion() != arrangedHierarchy_ || spacing != arrangedSpacing_ ||
      padding != arrangedPadding_)
    return false;
  if (engine.geometryVersion() == arrangedGeometry_) return true;
  // The engine-wide version also moves for unrelated objects, so the stamps of this object and its
  // direct children decide.
  if (sceneObject().geometryStamp() > arrangedGeometry_) return false;
  for (const auto& child : sceneObject().children())
    if (child->geometryStamp() > arrangedGeometry_) return false;
  return true;
}

}  // namespace cardtable
