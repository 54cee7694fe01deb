/*
 * Computes each ease curve from a closed formula, with no state, so calls are independent of each
 * other. Most InOut curves play the In shape at double speed and half height up to 0.5 and the Out
 * shape likewise after it, either by calling those functions or with the formula written out.
 * Results may leave 0..1 on the way, as the back and elastic curves do, so code that applies them
 * must accept such values.
 */
#include "tween/EaseCurves.h"

#include <algorithm>
#include <cmath>

namespace tween::ease {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kElasticFrequency = 20.420353f;  // 13 * pi / 2

// Float equality with a tolerance of one part in a million of the larger magnitude; near zero only a few
// denormal steps are tolerated, so "approximately 0" means practically exactly 0.
bool Approximately(float a, float b) {
  constexpr float kTinyTolerance = 1.4012985e-45f * 8;
  // The comparison is strict, so without the tiny floor two zeros would compare 0 < 0 and count as
  // different.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kTinyTolerance);
}

float Pow2(float exponent) { return std::pow(2.0f, exponent); }

}  // namespace

float Linear(float t) { return t; }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return -(t * (t - 2)); }
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1; }

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  const float f = t - 1;
  return f * f * f + 1;
}
float InOutCubic(float t) {
  if (t < 0.5f) return 4 * t * t * t;
  const float f = 2 * t - 2;
  // Here `f` runs from -1 to 0, so this half starts at 0.5 * -1 + 1 = 0.5, where the first half
  // ends.
  return 0.5f * f * f * f + 1;
}

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) {
  const float f = t - 1;
  // The factor (1 - t) is -f, so the product is minus the fourth power of `f`: t = 0.5 gives 1 -
  // 0.0625 = 0.9375.
  return f * f * f * (1 - t) + 1;
}
float InOutQuart(float t) {
  if (t < 0.5f) return 8 * t * t * t * t;
  const float f = t - 1;
  return -8 * f * f * f * f + 1;
}

float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) {
  const float f = t - 1;
  return f * f * f * f * f + 1;
}
float InOutQuint(float t) {
  if (t < 0.5f) return 16 * t * t * t * t * t;
  const float f = 2 * t - 2;
  return 0.5f * f * f * f * f * f + 1;
}

float InSine(float t) { return std::sin((t - 1) * kHalfPi) + 1; }
float OutSine(float t) { return std::sin(t * kHalfPi); }
float InOutSine(float t) { return 0.5f * (1 - std::cos(t * kPi)); }

float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float OutCirc(float t) { return std::sqrt((2 - t) * t); }
float InOutCirc(float t) {
  if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * (t * t)));
  return 0.5f * (std::sqrt(-(2 * t - 3) * (2 * t - 1)) + 1);
}

// At 0 the power is still 2^-10, about 0.001, so the start is returned as it is to begin exactly
// at 0.
float InExpo(float t) { return Approximately(t, 0) ? t : Pow2(10 * (t - 1)); }
float OutExpo(float t) { return Approximately(t, 1) ? t : 1 - Pow2(-10 * t); }
float InOutExpo(float t) {
  if (Approximately(t, 0) || Approximately(t, 1)) return t;
  if (t < 0.5f) return 0.5f * Pow2(20 * t - 10);
  return -0.5f * Pow2(-20 * t + 10) + 1;
}

// The sine makes 3.25 turns up to t = 1 and ends at its peak of 1, where the growing power is also
// 1.
float InElastic(float t) { return std::sin(kElasticFrequency * t) * Pow2(10 * (t - 1)); }
float OutElastic(float t) { return std::sin(-kElasticFrequency * (t + 1)) * Pow2(-10 * t) + 1; }
float InOutElastic(float t) {
  if (t < 0.5f) return 0.5f * std::sin(kElasticFrequency * (2 * t)) * Pow2(10 * (2 * t - 1));
  return 0.5f * (std::sin(-kElasticFrequency * ((2 * t - 1) + 1)) * Pow2(-10 * (2 * t - 1)) + 2);
}

// Dips below the start first: t = 0.5 gives 0.125 - 0.5 = -0.375.
float InBack(float t) { return t * t * t - t * std::sin(t * kPi); }
float OutBack(float t) { return 1 - InBack(1 - t); }
float InOutBack(float t) {
  if (t < 0.5f) return 0.5f * InBack(2 * t);
  return 0.5f * OutBack(2 * t - 1) + 0.5f;
}

// Four parabolic arcs, each a bounce lower than the one before.
float OutBounce(float t) {
  // This arc is 7.5625 * t * t and reaches 1 at t = 4/11. The later arcs fall back to about 0.7,
  // 0.91 and 0.973 before returning to 1.
  if (t < 0.36363637f) return t * 121 * t * 0.0625f;
  if (t < 0.72727275f) return 9.075f * t * t - 9.9f * t + 3.4f;
  if (t < 0.9f) return 12.066482f * t * t - 19.635458f * t + 8.898061f;
  return 10.8f * t * t - 20.52f * t + 10.72f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) {
  if (t < 0.5f) return 0.5f * InBounce(2 * t);
  return 0.5f * OutBounce(2 * t - 1) + 0.5f;
}

}  // namespace tween::ease
