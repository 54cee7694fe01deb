#pragma once
#include "engine/core/Component.h"

namespace engine {

// Stacks the active children's rectangles from the top down, each stretched across the width, with
// `spacing` between them; with `fitHeight` the own rectangle grows to hold them (a scroll view's content).
class VerticalLayout : public Component {
 public:
  float spacing = 0;
  float padding = 0;  // above the first and below the last
  bool fitHeight = true;

  void Arrange();

  template <class B>
  static void Describe(B& b) {
    b.Field("spacing", &VerticalLayout::spacing)
        .Field("padding", &VerticalLayout::padding)
        .Field("fitHeight", &VerticalLayout::fitHeight);
  }

 protected:
  void OnLateFrame() override { Arrange(); }
};

}  // namespace engine
