#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

// Hands the end of a drag, a press and a release on its object to handlers the hot-fix module sets.
class HotFixEventTrigger : public engine::Component,
                           public engine::EndDragHandler,
                           public engine::PointerDownHandler,
                           public engine::PointerUpHandler {
 public:
  std::function<void(engine::PointerEvent&)> onEndDrag;
  std::function<void(engine::PointerEvent&)> onPointDown;
  std::function<void(engine::PointerEvent&)> onPointUp;

  void OnEndDrag(engine::PointerEvent& eventData) override {
    if (onEndDrag) onEndDrag(eventData);
  }
  void OnPointerDown(engine::PointerEvent& eventData) override {
    if (onPointDown) onPointDown(eventData);
  }
  void OnPointerUp(engine::PointerEvent& eventData) override {
    if (onPointUp) onPointUp(eventData);
  }
};
