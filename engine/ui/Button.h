#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"

namespace engine {

// A selectable control that reports a click (left button, released over it, while interactable).
class Button : public Selectable, public PointerClickHandler {
 public:
  UIAction<> onClick;

  void OnPointerClick(PointerEvent& e) override;
};

}  // namespace engine
