/*
 * Gives a component an empty handler for each UI event, so a subclass overrides just those it
 * needs. The empty ones still count: dispatch looks for the interface, not for what the method
 * does. An active trigger is therefore the nearest handler for itself and for children without
 * their own, and events such as scroll stop here instead of reaching a parent.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

// A component that receives every kind of UI event of its object; each handler does nothing here and
// is there to be overridden.
class EventTrigger : public Component,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler,
                     public ScrollHandler,
                     public SelectHandler,
                     public DeselectHandler,
                     public UpdateSelectedHandler {
 public:
  void OnPointerEnter(PointerEvent&) override {}
  void OnPointerExit(PointerEvent&) override {}
  void OnPointerDown(PointerEvent&) override {}
  void OnPointerUp(PointerEvent&) override {}
  void OnPointerClick(PointerEvent&) override {}
  void OnInitializePotentialDrag(PointerEvent&) override {}
  void OnBeginDrag(PointerEvent&) override {}
  // Having this handler makes the object the drag target of presses on it, so a draggable parent
  // gets no drag from them.
  void OnDrag(PointerEvent&) override {}
  void OnEndDrag(PointerEvent&) override {}
  void OnDrop(PointerEvent&) override {}
  void OnScroll(PointerEvent&) override {}
  void OnSelect(EventRecord&) override {}
  void OnDeselect(EventRecord&) override {}
  void OnUpdateSelected(EventRecord&) override {}
};

}  // namespace engine
