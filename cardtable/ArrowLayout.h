#pragma once
#include <array>
#include <span>

#include "engine/core/Vector.h"

namespace Vesper {

// Where one entry of the targeting arrow sits: local position, rotation about the view axis in degrees
// (counter-clockwise from straight up) and uniform scale.
struct ArrowPose {
  engine::Vector2 position;
  float angle = 0;
  float scale = 1;
};

// The arrow's curve: a cubic Bezier from the arrow's origin to `target` (both in the arrow's local
// space), with its middle points placed by the two control factors; entries crowd towards the head.
class ArrowLayout {
 public:
  static constexpr engine::Vector2 kFirstControlFactor{-0.3f, 0.8f};
  static constexpr engine::Vector2 kSecondControlFactor{0.1f, 1.4f};

  using ControlPoints = std::array<engine::Vector2, 4>;

  // P0 at the origin, P3 on `target`, P1 and P2 at the target's offset scaled per axis by the factors.
  static ControlPoints PlaceControlPoints(engine::Vector2 target, engine::Vector2 firstFactor = kFirstControlFactor,
                                          engine::Vector2 secondFactor = kSecondControlFactor);
  // Fills `poses` (at least two entries; the last is the head) along the curve. Allocates nothing.
  static void Compute(const ControlPoints& points, float scaleFactor, std::span<ArrowPose> poses);
  // Signed angle in degrees from `from` to `to`, counter-clockwise positive; 180 for opposite vectors.
  static float SignedAngle(engine::Vector2 from, engine::Vector2 to);
};

}  // namespace Vesper
