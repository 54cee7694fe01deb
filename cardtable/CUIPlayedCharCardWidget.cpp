/*
 * Fills a card from a shared content object and makes its icon draggable. InitContent stores the
 * content and applies it at once. ApplyContent loads the sprite, then passes the list references
 * and callbacks to the icon's CPlayedCardOnDrag.
 */
#include "cardtable/CUIPlayedCharCardWidget.h"

#include "cardtable/CPlayedCardOnDrag.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Pell {

void CUIPlayedCharCardWidget::InitContent(std::shared_ptr<CUIContent> uiContent) {
  m_uiContent = std::move(uiContent);
  ApplyContent();
}

void CUIPlayedCharCardWidget::SetState(bool state) {
  // Only the alpha changes; the object itself stays active.
  if (m_CanvasGroup) m_CanvasGroup->alpha = state ? 1.0f : 0.0f;
}

void CUIPlayedCharCardWidget::ApplyContent() {
  // Without content, icon name or image, the card keeps its earlier picture and drag wiring.
  if (!m_uiContent || m_uiContent->RoleIcon.empty() || !RoleIcon) return;
  RoleIcon->sprite = engine::BuiltInResources::Current().LoadSprite("Texture/" + m_uiContent->RoleIcon).get();
  // One drag behaviour per icon: applying content again rewires the existing one.
  engine::SceneObject& icon = RoleIcon->sceneObject();
  CPlayedCardOnDrag* drag = icon.GetComponent<CPlayedCardOnDrag>();
  if (!drag) drag = &icon.AddComponent<CPlayedCardOnDrag>();
  drag->m_ScrollRect = m_uiContent->ScrollRectObj;
  drag->dragOnSurfaces = true;
  drag->m_FixGridRect = m_uiContent->FixGridRect;
  // Init receives copies of the callbacks, so the stored content stays complete for another call.
  drag->Init(m_uiContent->RoleInfo, m_uiContent->BeginDrag, m_uiContent->EndDrag, m_uiContent->BeginScroll,
             m_uiContent->EndScroll);
}

}  // namespace Pell
