#pragma once

namespace engine {

// A rectangle in pixels: x and y of the lower-left corner, then the size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(Rect, Rect) = default;
};

}  // namespace engine
