#pragma once
#include "engine/core/Vector.h"

namespace engine {

// A unit quaternion. Euler angles are in degrees, applied Z, then X, then Y (a 2D UI rotates about Z only).
struct Rotation {
  float x = 0, y = 0, z = 0, w = 1;

  static Rotation Identity() { return {}; }
  static Rotation FromEuler(Vector3 degrees);
  Vector3 ToEuler() const;
  Vector3 Rotate(Vector3 v) const;
  Rotation Inverse() const { return {-x, -y, -z, w}; }
  friend Rotation operator*(Rotation a, Rotation b);
  friend bool operator==(Rotation a, Rotation b) = default;
};

}  // namespace engine
