/*
 * Turns an ease type into a curve function and evaluates Bezier points and tangents from control
 * points. The curve lookup reads a fixed table, while the Bezier helpers are pure arithmetic on
 * their arguments. Nothing here keeps state between calls.
 */
#include "uiinput/Easing.h"

#include <algorithm>
#include <array>

#include "tween/EaseCurves.h"

namespace Vesper {
namespace {

using engine::Vector3;

// Indexed by the enumeration's values.
constexpr std::array<float (*)(float), 31> kCurves = {
    tween::ease::Linear,
    tween::ease::InBack,
    tween::ease::InBounce,
    tween::ease::InCirc,
    tween::ease::InCubic,
    tween::ease::InElastic,
    tween::ease::InExpo,
    tween::ease::InQuad,
    tween::ease::InQuart,
    tween::ease::InQuint,
    tween::ease::InSine,
    tween::ease::OutBack,
    tween::ease::OutBounce,
    tween::ease::OutCirc,
    tween::ease::OutCubic,
    tween::ease::OutElastic,
    tween::ease::OutExpo,
    tween::ease::OutQuad,
    tween::ease::OutQuart,
    tween::ease::OutQuint,
    tween::ease::OutSine,
    tween::ease::InOutBack,
    tween::ease::InOutBounce,
    tween::ease::InOutCirc,
    tween::ease::InOutCubic,
    tween::ease::InOutElastic,
    tween::ease::InOutExpo,
    tween::ease::InOutQuad,
    tween::ease::InOutQuart,
    tween::ease::InOutQuint,
    tween::ease::InOutSine,
};

// A NaN fails both comparisons and is returned unchanged.
float Clamp01(float t) {
  if (t < 0) return 0;
  if (t > 1) return 1;
  return t;
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace

// The table order must match the enumeration's numbers: InQuad is 7 and picks the eighth entry. A
// type added to the enumeration alone falls through to the linear curve.
EasingFunction Easing::Get(VesperEase type) {
  const auto index = static_cast<std::int32_t>(type);
  if (index < 0 || index >= static_cast<std::int32_t>(kCurves.size())) return tween::ease::Linear;
  return kCurves[static_cast<std::size_t>(index)];
}

// The weights sum to 1 for each t, so the point stays within the hull of the control points; t =
// 0.5 gives 0.25, 0.5 and 0.25.
Vector3 Easing::GetPointQuadratic(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  t = Clamp01(t);
  const float u = 1 - t;
  return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

Vector3 Easing::GetFirstDerivativeQuadratic(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  return 2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1);
}

// At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125; at 0 and 1 the result is p0 and p3.
Vector3 Easing::GetPointCubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  t = Clamp01(t);
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// At the ends this reduces to 3 * (p1 - p0) and 3 * (p3 - p2), so a control point that coincides
// with its end point gives a zero tangent there.
Vector3 Easing::GetFirstDerivativeCubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  t = Clamp01(t);
  const float u = 1 - t;
  return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

// Multiplied out, this is the same polynomial as GetPointQuadratic, though rounding may differ in
// the last bits.
Vector3 Easing::GetPointLerp(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  return Lerp(Lerp(p0, p1, t), Lerp(p1, p2, t), t);
}

}  // namespace Vesper
