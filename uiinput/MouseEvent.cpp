#include "uiinput/MouseEvent.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace Vesper {
namespace {

bool PrimaryPointerWentDown(const engine::Input& input) {
  if (input.GetMouseButtonDown(0)) return true;
  const auto& touches = input.touches();
  // The first finger: one that began now while no other finger was already down.
  bool began = std::any_of(touches.begin(), touches.end(),
                           [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; });
  bool others = std::any_of(touches.begin(), touches.end(),
                            [](const engine::Touch& t) { return t.phase != engine::TouchPhase::Began; });
  return began && !others;
}

}  // namespace

void MouseEvent::OnFrame() {
  if (PrimaryPointerWentDown(engine::Engine::Current().input()) && onDown) onDown();
}

}  // namespace Vesper
