/*
 * Invokes onClick for left clicks while the button is active, enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEvent.h"

namespace engine {

void Button::OnPointerClick(PointerEvent& e) {
  if (e.button != PointerEvent::Button::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
