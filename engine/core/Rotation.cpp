/*
 * Implements quaternion turns: building them from Euler angles and back, combining them, and
 * applying them to vectors. Products apply the right-hand factor first, the order FromEuler and
 * ToEuler both rely on.
 */
#include "engine/core/Rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// `axis` must have unit length for the result to be a unit quaternion. 90 degrees about Z gives z
// = w = 0.7071, the sine and cosine of 45 degrees.
Rotation AxisAngle(Vector3 axis, float degrees) {
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

float NormalizeDegrees(float d) {
  // fmod keeps the sign: -450 becomes -90, then 270.
  d = std::fmod(d, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
}  // namespace

Rotation operator*(Rotation a, Rotation b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Rotation Rotation::FromEuler(Vector3 d) {
  return AxisAngle({0, 1, 0}, d.y) * AxisAngle({1, 0, 0}, d.x) * AxisAngle({0, 0, 1}, d.z);
}

Vector3 Rotation::ToEuler() const {
  // Inverse of FromEuler (Y * X * Z).
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the value just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
  float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  return {NormalizeDegrees(ex * kRadToDeg), NormalizeDegrees(ey * kRadToDeg), NormalizeDegrees(ez * kRadToDeg)};
}

Vector3 Rotation::Rotate(Vector3 v) const {
  // v' = q v q^-1, expanded; no turn (most UI nodes) leaves v as it is.
  if (x == 0 && y == 0 && z == 0) return v;
  Vector3 u{x, y, z};
  auto cross = [](Vector3 a, Vector3 b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  // For 90 degrees about Z and v = (1, 0, 0), t is (0, 1.414, 0); the sum below is (1, 0, 0) + (0,
  // 1, 0) + (-1, 0, 0) = (0, 1, 0).
  Vector3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

}  // namespace engine
