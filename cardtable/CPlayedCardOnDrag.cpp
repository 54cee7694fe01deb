/*
 * Decides at the start of a drag whether it lifts a card or scrolls the list, and keeps that
 * choice in isSelf until the next drag. For a lift, OnBeginDrag makes a copy under the nearest
 * canvas, SetDraggedPosition moves it and OnEndDrag destroys it. For a scroll, the events go to
 * m_ScrollRect, and m_FixGridRect receives the last one.
 */
#include "cardtable/CPlayedCardOnDrag.h"

#include <memory>

#include "cardtable/CFixGridRect.h"
#include "cardtable/CIgnoreRayCast.h"
#include "cardtable/CUIPlayedCharCardWidget.h"
#include "cardtable/ListDragRules.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

namespace Pell {

// Replaces all four callbacks together and ignores the character info. Empty functions are allowed
// for those that get called, as each call tests first.
void CPlayedCardOnDrag::Init(const std::optional<CLocalCharInfo>&, std::function<void()> beginCallBack,
                             std::function<void()> endCallBack, std::function<void()> beginScroll,
                             std::function<void()> endScroll) {
  m_OnBeginDragCallBack = std::move(beginCallBack);
  m_OnEndDragCallBack = std::move(endCallBack);
  m_OnBeginScroll = std::move(beginScroll);
  m_OnEndScroll = std::move(endScroll);
}

void CPlayedCardOnDrag::OnBeginDrag(engine::PointerEvent& eventData) {
  const engine::Vector2 movement = cardtable::FirstMovement(engine::Engine::Current().input(), eventData);
  if (cardtable::DragMovesItem(movement, isVertical)) {
    isSelf = true;
    engine::Canvas* canvas = FindInParents<engine::Canvas>(&sceneObject());
    // isSelf is already true, so a lift that fails here or below still does not scroll the list,
    // and no begin callback runs.
    if (!canvas) return;
    engine::SceneObject* card = CreateDragCard(canvas->sceneObject());
    if (!card) return;
    m_DraggingCard = card;
    card->placement().SetAsLastSibling();
    // The copy lies under the pointer and would otherwise catch the events meant for a drop zone
    // beneath it.
    card->AddComponent<CIgnoreRayCast>();
    m_DraggingPlane = dragOnSurfaces ? GetComponent<engine::UIRect>() : canvas->GetComponent<engine::UIRect>();
    SetDraggedPosition(eventData);
    if (m_OnBeginDragCallBack) m_OnBeginDragCallBack();
  } else {
    isSelf = false;
    if (m_ScrollRect) m_ScrollRect->OnBeginDrag(eventData);
  }
  if (m_OnBeginScroll) m_OnBeginScroll();
}

engine::SceneObject* CPlayedCardOnDrag::CreateDragCard(engine::SceneObject& canvasObject) {
  auto cardTemplate = engine::BuiltInResources::Current().LoadTemplate(CUIPlayedCharCardWidget::kTemplatePath);
  engine::SceneObject* card = cardTemplate ? cardTemplate->Instantiate(canvasObject.scene(), &canvasObject) : nullptr;
  if (!card) return nullptr;
  auto* widget = card->GetComponent<CUIPlayedCharCardWidget>();
  if (!widget) {
    // A copy without the widget cannot be filled, so it is removed rather than left under the
    // canvas.
    engine::Engine::Current().DestroyImmediate(*card);
    return nullptr;
  }
  card->placement().set_localScale(engine::Vector3::One());
  // While the content's RoleIcon is empty, ApplyContent returns early, so the template's own
  // picture stays.
  widget->InitContent(std::make_shared<CUIPlayedCharCardWidget::CUIContent>());
  return card;
}

void CPlayedCardOnDrag::SetDraggedPosition(const engine::PointerEvent& eventData) {
  engine::SceneObject* card = m_DraggingCard.get();
  if (!card) return;
  // With nothing under the pointer, or an object without a rectangle, the last plane stays in use.
  if (engine::SceneObject* over = eventData.enterObject.get(); dragOnSurfaces && over)
    if (auto* rect = over->GetComponent<engine::UIRect>()) m_DraggingPlane = rect;
  engine::UIRect* plane = m_DraggingPlane.get();
  if (!plane) return;
  engine::Vector3 world;
  // If the pointer cannot be projected onto the plane, the card keeps its last position.
  if (!plane->ScreenPointToWorldPoint(eventData.position, eventData.pressEventCamera(), world)) return;
  card->placement().set_position(world);
  card->placement().set_rotation(plane->placement().rotation());
}

void CPlayedCardOnDrag::OnDrag(engine::PointerEvent& eventData) {
  if (isSelf) {
    if (m_DraggingCard) SetDraggedPosition(eventData);
  } else if (m_ScrollRect) {
    m_ScrollRect->OnDrag(eventData);
  }
}

void CPlayedCardOnDrag::OnEndDrag(engine::PointerEvent& eventData) {
  if (isSelf) {
    if (engine::SceneObject* card = m_DraggingCard.get()) {
      engine::Destroy(*card);
      // Cleared before the callback, so that draggingCard() already returns null inside it.
      m_DraggingCard.reset();
      if (m_OnEndDragCallBack) m_OnEndDragCallBack();
    }
    return;
  }
  if (m_ScrollRect) m_ScrollRect->OnEndDrag(eventData);
  if (m_FixGridRect) m_FixGridRect->OnEndDrag(eventData);
}

}  // namespace Pell
