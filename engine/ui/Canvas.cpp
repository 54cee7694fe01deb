#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"

namespace engine {

Rect Canvas::pixelRect() const {
  if (hasOwnRect_) return pixelRect_;
  const Screen& screen = Engine::Current().screen();
  return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

}  // namespace engine
