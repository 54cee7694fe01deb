#pragma once
#include "engine/core/Component.h"

namespace cardtable {

// Lays the active children of a list's content out in one row from the left, `spacing` apart, each
// vertically centred, and widens the content to hold them. Looks every frame, so cards added later
// line up too; a frame in which neither the children nor their rectangles changed leaves them.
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
  void OnFrame() override {
    if (!ArrangedAlready()) Arrange();
  }

 private:
  // Whether the row is as the last Arrange left it: the same children, settings and rectangles.
  bool ArrangedAlready() const;

  unsigned long long arrangedGeometry_ = ~0ull, arrangedHierarchy_ = ~0ull;
  float arrangedSpacing_ = 0, arrangedPadding_ = 0;
};

}  // namespace cardtable
