/*
 * Evaluates a keyframe curve at any time. AddKey keeps the keys sorted and their times unique, and
 * both the wrapping and the binary search in Evaluate rely on that. Evaluate first lets Wrap bring
 * the time into the range of the keys, then blends the two keys around it.
 */
#include "tween/Curve.h"

#include <algorithm>
#include <cmath>

namespace tween {
namespace {

// `value` wrapped into [0, span).
float PositiveModulo(float value, float span) {
  // fmod keeps the sign of `value`: for -1 and a span of 4 it gives -1, which becomes 3.
  float m = std::fmod(value, span);
  return m < 0 ? m + span : m;
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while `s` runs from 0 to 1, hence the factor `span`.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) {
  for (const Keyframe& key : keys) AddKey(key);
}

void Curve::AddKey(Keyframe key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time)
    *at = key;
  else
    keys_.insert(at, key);
}

float Curve::Wrap(float time) const {
  const float first = keys_.front().time;
  const float last = keys_.back().time;
  const float span = last - first;
  if (time >= first && time <= last) return time;
  const WrapMode mode = time < first ? preWrapMode : postWrapMode;
  if (mode == WrapMode::Clamp || span <= 0) return std::clamp(time, first, last);
  if (mode == WrapMode::Loop) return first + PositiveModulo(time - first, span);
  // One period runs there and back. With keys from 0 to 2, time 3 gives a bounce of 3, which is
  // mirrored to 4 - 3 = 1.
  const float bounce = PositiveModulo(time - first, 2 * span);
  return first + (bounce > span ? 2 * span - bounce : bounce);
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_.front().value;
  time = Wrap(time);
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  if (next == keys_.end()) return keys_.back().value;
  return Hermite(*(next - 1), *next, time);
}

}  // namespace tween
