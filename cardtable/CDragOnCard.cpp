/*
 * Routes a drag either to the item or to the list. OnBeginDrag decides by the first movement and
 * keeps the result in isSelf and m_dragPosition, which the later events follow. A list drag is
 * forwarded to m_ScrollRect from begin to end, while an item drag moves nothing here.
 */
#include "cardtable/CDragOnCard.h"

#include "cardtable/CFixGridRect.h"
#include "cardtable/ListDragRules.h"
#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"

namespace {

const char* DirectionLog(DragPosition direction) {
  switch (direction) {
    case DragPosition::Up:
      return "上拖";
    case DragPosition::Down:
      return "下拖";
    case DragPosition::Right:
      return "右移";
    case DragPosition::Left:
      break;
  }
  return "左移";
}

}  // namespace

void CDragOnCard::OnBeginDrag(engine::PointerEvent& eventData) {
  const engine::Vector2 movement = cardtable::FirstMovement(engine::Engine::Current().input(), eventData);
  m_dragPosition = cardtable::SwipeDirection(movement, isVertical);
  engine::log::Info(DirectionLog(m_dragPosition));
  isSelf = cardtable::DragMovesItem(movement, isVertical);
  if (!isSelf && m_ScrollRect) m_ScrollRect->OnBeginDrag(eventData);
}

void CDragOnCard::OnDrag(engine::PointerEvent& eventData) {
  if (!isSelf && m_ScrollRect) m_ScrollRect->OnDrag(eventData);
}

void CDragOnCard::OnEndDrag(engine::PointerEvent& eventData) {
  if (!isSelf) {
    // The scroll view finishes first; the grid then stops its movement and snaps the content.
    if (m_ScrollRect) m_ScrollRect->OnEndDrag(eventData);
    if (m_FixGridRect) m_FixGridRect->OnEndDrag(eventData);
  }
  if (DragCallBack) DragCallBack(m_dragPosition);
}
