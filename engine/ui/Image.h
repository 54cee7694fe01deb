#pragma once
#include "engine/core/EngineObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A picture on a canvas.
class Image : public Graphic {
 public:
  ObjectRef<Sprite> sprite;

  template <class B>
  static void Describe(B& b) {
    b.Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget);
  }
};

}  // namespace engine
