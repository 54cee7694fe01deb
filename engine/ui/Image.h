#pragma once
#include "engine/core/EngineObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A picture on a canvas: its sprite (or the override sprite when one is set) stretched over the
// rectangle and multiplied by the colour; without a sprite a plain coloured rectangle.
class Image : public Graphic {
 public:
  ObjectRef<Sprite> sprite;
  ObjectRef<Sprite> overrideSprite;

  // The sprite that is shown.
  Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }

  template <class B>
  static void Describe(B& b) {
    b.Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget, &Image::set_raycastTarget);
  }
};

}  // namespace engine
