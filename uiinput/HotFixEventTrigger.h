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

  // Each handler runs from a copy: a handler that clears or replaces its own field (a one-shot
  // handler) would otherwise destroy itself while it runs.
  void OnEndDrag(engine::PointerEvent& eventData) override {
    if (auto call = onEndDrag) call(eventData);
  }
  void OnPointerDown(engine::PointerEvent& eventData) override {
    if (auto call = onPointDown) call(eventData);
  }
  void OnPointerUp(engine::PointerEvent& eventData) override {
    if (auto call = onPointUp) call(eventData);
  }
};
