#pragma once
#include "engine/core/Component.h"

namespace cardtable {

// Lays the active children of a list's content out in one row from the left, `spacing` apart, each
// vertically centred, and widens the content to hold them. Runs every frame, so cards added later
// line up too.
class CardRowLayout : public engine::Component {
 public:
  float spacing = 0;
  float padding = 0;

  template <class B>
  static void Describe(B& b) {
    b.Field("spacing", &CardRowLayout::spacing).Field("padding", &CardRowLayout::padding);
  }

  void Arrange();

 protected:
  void OnFrame() override { Arrange(); }
};

}  // namespace cardtable
