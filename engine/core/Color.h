/*
 * An RGBA colour held as floats, opaque white unless set otherwise.
 */
#pragma once

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
  static constexpr Color White(float alpha = 1) { return {1, 1, 1, alpha}; }
};

}  // namespace engine
