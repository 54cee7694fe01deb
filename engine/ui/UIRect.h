#pragma once
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {

// A UI rectangle: anchored inside its parent rectangle (or the canvas), with an offset and a size.
// Anchors are fractions of the parent's size; with min = max the rectangle has a fixed size.
class UIRect : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  // The rectangle in the parent's space, from the parent's rectangle (or canvas pixel rectangle).
  Rect RectIn(const Rect& parent) const;
  // The rectangle in canvas pixels, walking up to the nearest canvas.
  Rect WorldRect() const;

  template <class B>
  static void Describe(B& b) {
    b.Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("anchoredPosition", &UIRect::anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta)
        .Field("pivot", &UIRect::pivot);
  }
};

}  // namespace engine
