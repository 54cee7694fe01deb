#pragma once
#include "engine/core/Component.h"
#include "engine/core/Rect.h"

namespace engine {

// The root of a UI tree: covers the screen unless given a pixel rectangle of its own.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Rect pixelRect() const;
  void set_pixelRect(Rect rect) {
    pixelRect_ = rect;
    hasOwnRect_ = true;
  }

  template <class B>
  static void Describe(B& b) {
    b.Field("sortingOrder", &Canvas::sortingOrder);
  }

 private:
  Rect pixelRect_{};
  bool hasOwnRect_ = false;
};

}  // namespace engine
