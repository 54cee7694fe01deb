#pragma once
#include <functional>

#include "cardtable/CFixGridRect.h"
#include "cardtable/DragPosition.h"
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollView.h"

// Classifies each drag on an item of a list by its first movement: across the list it belongs to the
// item, along the list (or diagonal) it scrolls the list and snaps it at the end. Either way the drag's
// direction goes to `DragCallBack` when the drag ends. Shows nothing.
class CDragOnCard : public engine::Component,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::EndDragHandler {
 public:
  engine::ObjectRef<engine::ScrollView> m_ScrollRect;
  engine::ObjectRef<CFixGridRect> m_FixGridRect;
  bool isVertical = false;
  std::function<void(DragPosition)> DragCallBack;

  void OnBeginDrag(engine::PointerEvent& eventData) override;
  void OnDrag(engine::PointerEvent& eventData) override;
  void OnEndDrag(engine::PointerEvent& eventData) override;

  template <class B>
  static void Describe(B& b) {
    b.Field("m_ScrollRect", &CDragOnCard::m_ScrollRect)
        .Field("m_FixGridRect", &CDragOnCard::m_FixGridRect)
        .Field("isVertical", &CDragOnCard::isVertical);
  }

 private:
  bool isSelf = false;
  DragPosition m_dragPosition = DragPosition::Left;
};
