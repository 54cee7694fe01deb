/*
 * Answers link queries by parsing the label's text afresh on each call, so nothing has to be kept
 * in step with it. The hit test repeats the layout and compares boxes in the rectangle's local
 * space.
 */
#include "engine/core/Engine.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIRect.h"

namespace engine {

std::vector<RichTextLink> RichTextLabel::links() const {
  std::vector<RichTextLink> found;
  ParseRichText(text, color, static_cast<float>(fontSize), &found);
  return found;
}

int RichTextLabel::GetLinkIndexAtPosition(Vector3 screenPosition, const Camera* camera) const {
  auto* rect = sceneObject().GetComponent<UIRect>();
  Vector2 local;
  if (!rect || !rect->ScreenPointToLocalPoint({screenPosition.x, screenPosition.y}, camera, local)) return -1;
  auto runs = ParseRichText(text, color, static_cast<float>(fontSize));
  for (const auto& placed : LayOutLine(runs, rect->rect(), Engine::Current().textMeasure(), alignment)) {
    const Rect& b = placed.box;
    // A link broken up by style changes has several runs with the same index, and a hit on any of
    // them finds it.
    if (placed.run.link >= 0 && local.x >= b.x && local.x <= b.x + b.width && local.y >= b.y && local.y <= b.y + b.height)
      return placed.run.link;
  }
  return -1;
}

}  // namespace engine
