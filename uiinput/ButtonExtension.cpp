/*
 * Adds a hold timer to the engine button: the pointer handlers run the base handler and then set
 * or clear the held flag, and the per-frame check does the timing.
 */
#include "uiinput/ButtonExtension.h"

#include "engine/core/Engine.h"

namespace {
float GameTime() { return static_cast<float>(engine::Engine::Current().time().time()); }
}  // namespace

void ButtonExtension::OnPointerDown(engine::PointerEvent& e) {
  engine::Button::OnPointerDown(e);
  isDown = true;
  lastIsDownTime = GameTime();
}

void ButtonExtension::OnPointerUp(engine::PointerEvent& e) {
  engine::Button::OnPointerUp(e);
  isDown = false;
}

void ButtonExtension::OnPointerExit(engine::PointerEvent& e) {
  engine::Button::OnPointerExit(e);
  isDown = false;
}

void ButtonExtension::OnFrame() {
  if (!isDown || GameTime() - lastIsDownTime <= delay) return;
  onLongPress.Invoke();
  // Counts from now, not from the due time: a call at 0.52 s makes the next one due after 1.02 s.
  lastIsDownTime = GameTime();
}
