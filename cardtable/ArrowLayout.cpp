/*
 * Computes the shape of the targeting arrow as plain arithmetic, with no state between calls.
 * PlaceControlPoints turns a target into four Bezier points; Compute samples that curve into one
 * pose per entry and takes each turn from SignedAngle.
 */
#include "cardtable/ArrowLayout.h"

#include <algorithm>
#include <cmath>

namespace Vesper {
namespace {

using engine::Vector2;

Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

Vector2 CubicBezier(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t) {
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

}  // namespace

float ArrowLayout::SignedAngle(Vector2 from, Vector2 to) {
  const float lengths = from.Magnitude() * to.Magnitude();
  // A vector without length has no direction, and dividing by it would give NaN.
  if (lengths <= 1e-15f) return 0;
  const float cosine = std::clamp((from.x * to.x + from.y * to.y) / lengths, -1.0f, 1.0f);
  const float degrees = std::acos(cosine) * 57.29578f;
  const float cross = from.x * to.y - from.y * to.x;
  return cross < 0 ? -degrees : degrees;
}

ArrowLayout::ControlPoints ArrowLayout::PlaceControlPoints(Vector2 target, Vector2 firstFactor, Vector2 secondFactor) {
  const Vector2 p0{};
  const Vector2 distance = target - p0;
  return {p0, p0 + Scale(distance, firstFactor), p0 + Scale(distance, secondFactor), target};
}

void ArrowLayout::Compute(const ControlPoints& points, float scaleFactor, std::span<ArrowPose> poses) {
  const size_t n = poses.size();
  if (n < 2) return;
  const auto& [p0, p1, p2, p3] = points;
  const float last = static_cast<float>(n - 1);
  for (size_t i = 0; i < n; ++i) {
    ArrowPose& pose = poses[i];
    // log2 spacing: steps in t shrink towards the head.
    const float t = std::log2(static_cast<float>(i) / last + 1);
    // t runs from 0 to 1 at the head; with 21 entries, i = 10 gets log2(1.5), about 0.585.
    pose.position = CubicBezier(p0, p1, p2, p3, t);
    // Needs the previous position, so the loop must run upwards.
    if (i > 0) pose.angle = SignedAngle({0, 1}, pose.position - poses[i - 1].position);
    // With 21 entries the head gets the full scaleFactor and the tail 1 - 0.03 * 20 = 0.4 of it.
    pose.scale = scaleFactor * (1 - 0.03f * (last - static_cast<float>(i)));
  }
  poses[0].angle = poses[1].angle;  // the first entry has no predecessor
}

}  // namespace Vesper
