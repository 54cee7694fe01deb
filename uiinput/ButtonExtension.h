#pragma once
#include "engine/ui/Button.h"
#include "engine/ui/UIAction.h"

// A button that repeats a long-press action while it is held: first just over `delay` seconds of game
// time after the press, then every further `delay`, until release or until the pointer leaves it. Its
// ordinary click still fires on release.
class ButtonExtension : public engine::Button {
 public:
  engine::UIAction<> onLongPress;

  void OnPointerDown(engine::PointerEvent& e) override;
  void OnPointerUp(engine::PointerEvent& e) override;
  void OnPointerExit(engine::PointerEvent& e) override;
  bool held() const { return isDown; }

 protected:
  void OnFrame() override;

 private:
  float delay = 0.5f;
  bool isDown = false;
  float lastIsDownTime = 0;
};
