#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace Vesper {

// Reports every press of the primary pointer anywhere on the screen, once per press: the left mouse
// button going down, or a first finger touching the screen.
class MouseEvent : public engine::Component {
 public:
  std::function<void()> onDown;

 protected:
  void OnFrame() override;
};

}  // namespace Vesper
