/*
 * Pointer and selection events set flags, currentState ranks them into one state, and ApplyTint
 * writes that state's colour to the target graphic. The selection itself belongs to the
 * EventSystem: Select only requests it, and hasSelection_ becomes true in OnSelect.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::set_interactable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // A control that stops being interactable gives up the selection, but only if the system still
  // names this object.
  if (!value && hasSelection_)
    if (auto* system = EventSystem::current(); system && system->currentSelectedObject() == &sceneObject())
      system->SetSelectedObject(nullptr);
  ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(sceneObject()); }

Selectable::State Selectable::currentState() const {
  // The order is the ranking: a pressed control shows as pressed even when selected, and a
  // selected one does not show hover.
  if (!IsInteractable()) return State::Disabled;
  if (pointerDown_) return State::Pressed;
  if (hasSelection_) return State::Selected;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

// Runs again every late frame, so a tint set on the graphic elsewhere lasts only until then.
void Selectable::ApplyTint() {
  Graphic* graphic = targetGraphic.get();
  if (!graphic) return;
  switch (currentState()) {
    case State::Normal:
      graphic->tint = colors.normal;
      break;
    case State::Highlighted:
      graphic->tint = colors.highlighted;
      break;
    case State::Pressed:
      graphic->tint = colors.pressed;
      break;
    case State::Selected:
      graphic->tint = colors.selected;
      break;
    case State::Disabled:
      graphic->tint = colors.disabled;
      break;
  }
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  // Set directly, because ApplyTint would choose the disabled colour for a control that is not
  // interactable.
  if (Graphic* graphic = targetGraphic.get()) graphic->tint = colors.normal;
}

// Enclosing groups can change without telling the control.
void Selectable::OnLateFrame() { ApplyTint(); }

void Selectable::Select() {
  if (auto* system = EventSystem::current()) system->SetSelectedObject(&sceneObject());
}

void Selectable::OnPointerEnter(PointerEvent&) {
  pointerInside_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEvent&) {
  pointerInside_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(PointerEvent& e) {
  if (e.button != PointerEvent::Button::Left) return;
  if (IsInteractable()) Select();
  // Recorded even when not interactable; currentState hides it, and the control shows as pressed
  // if it becomes interactable while held.
  pointerDown_ = true;
  ApplyTint();
}

void Selectable::OnPointerUp(PointerEvent& e) {
  if (e.button != PointerEvent::Button::Left) return;
  pointerDown_ = false;
  ApplyTint();
}

void Selectable::OnSelect(EventRecord&) {
  hasSelection_ = true;
  ApplyTint();
}

void Selectable::OnDeselect(EventRecord&) {
  hasSelection_ = false;
  ApplyTint();
}

}  // namespace engine
