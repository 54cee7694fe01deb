#include "cardtable/CPlayedCardOnDrop.h"

#include "engine/assets/Sprite.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/core/EngineLog.h"
#include "engine/ui/PointerEvent.h"

namespace Pell {

void CPlayedCardOnDrop::OnEnable() {
  if (containerImage) normalColor = containerImage->color;
}

engine::Sprite* CPlayedCardOnDrop::GetDropSprite(const engine::PointerEvent& data) {
  engine::SceneObject* original = data.dragObject.get();
  if (!original) return nullptr;
  auto* image = original->GetComponent<engine::Image>();
  return image ? image->sprite.get() : nullptr;
}

void CPlayedCardOnDrop::OnPointerEnter(engine::PointerEvent& data) {
  // Only a running drag lights the frame; a press that has not started dragging does not.
  if (!containerImage || !data.dragging) return;
  if (GetDropSprite(data)) containerImage->color = highlightColor;
}

void CPlayedCardOnDrop::OnPointerExit(engine::PointerEvent&) {
  if (containerImage) containerImage->color = normalColor;
}

void CPlayedCardOnDrop::OnDrop(engine::PointerEvent& data) {
  if (containerImage) containerImage->color = normalColor;
  if (!receivingImage) return;
  if (engine::Sprite* sprite = GetDropSprite(data)) {
    receivingImage->overrideSprite = sprite;
    // The card shows in its own colours, not tinted by the empty slot's colour.
    receivingImage->color = engine::Color::White();
    engine::log::Info("CPlayedCardOnDrop: received " + data.dragObject->name());
  }
}

}  // namespace Pell
