#include "cardtable/CFixGridRect.h"

#include "cardtable/ListDragRules.h"
#include "engine/core/EngineLog.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "tween/Tweens.h"

namespace {
constexpr float kSnapSeconds = 0.2f;
}

void CFixGridRect::OnBeforeFirstFrame() {
  if (!(itemWidth > 0)) engine::log::Error("请设置Item的宽度");
  halfItemLength = itemWidth * 0.5f;
  if (content) contentRectTf = content->GetComponent<engine::UIRect>();
}

void CFixGridRect::OnEndDrag(engine::PointerEvent&) {
  if (scorllRect) scorllRect->StopMovement();
  if (!contentRectTf) return;
  currentPosX = contentRectTf->anchoredPosition().x;
  // Pulled past an end: the list's own elastic return applies.
  if (scorllRect) {
    const float position = scorllRect->horizontalNormalizedPosition();
    if (position < 0 || position > 1) return;
  }
  // Without a usable item width the list stays where it is (reported at start).
  if (auto target = cardtable::SnapTarget(currentPosX, itemWidth, halfItemLength))
    tween::AnchorMoveX(*contentRectTf, *target, kSnapSeconds);
}
