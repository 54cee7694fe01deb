#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Vector.h"

namespace Vesper {

// Maps a progress value (normally 0..1, not clamped) to an eased value.
using EasingFunction = std::function<float(float)>;

enum class VesperEase : std::int32_t {
  Linear = 0,
  InBack = 1,
  InBounce = 2,
  InCirc = 3,
  InCubic = 4,
  InElastic = 5,
  InExpo = 6,
  InQuad = 7,
  InQuart = 8,
  InQuint = 9,
  InSine = 10,
  OutBack = 11,
  OutBounce = 12,
  OutCirc = 13,
  OutCubic = 14,
  OutElastic = 15,
  OutExpo = 16,
  OutQuad = 17,
  OutQuart = 18,
  OutQuint = 19,
  OutSine = 20,
  InOutBack = 21,
  InOutBounce = 22,
  InOutCirc = 23,
  InOutCubic = 24,
  InOutElastic = 25,
  InOutExpo = 26,
  InOutQuad = 27,
  InOutQuart = 28,
  InOutQuint = 29,
  InOutSine = 30,
};

// Easing curves and Bezier point/tangent helpers. All computation is in 32-bit floats.
class Easing {
 public:
  Easing() = delete;

  // The curve named by `type`; any value outside the enumeration gives the linear curve.
  static EasingFunction Get(VesperEase type);

  // Quadratic Bezier point; t is clamped to [0, 1].
  static engine::Vector3 GetPointQuadratic(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t);
  // Quadratic Bezier tangent; t is not clamped, so values outside [0, 1] extrapolate.
  static engine::Vector3 GetFirstDerivativeQuadratic(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                     float t);
  // Cubic Bezier point; t is clamped to [0, 1].
  static engine::Vector3 GetPointCubic(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                                       float t);
  // Cubic Bezier tangent; t is clamped to [0, 1].
  static engine::Vector3 GetFirstDerivativeCubic(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                 engine::Vector3 p3, float t);
  // Quadratic Bezier point by nested linear interpolation, each step clamping t to [0, 1].
  static engine::Vector3 GetPointLerp(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t);
};

}  // namespace Vesper
