#pragma once
#include <vector>

namespace tween {

// How a curve continues before its first and after its last key.
enum class WrapMode { Clamp, Loop, PingPong };

// A key of a curve: its value at `time` and the slopes arriving at it and leaving it.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A keyframe curve: between two keys a cubic Hermite segment through both values with the leaving key's
// out tangent and the arriving key's in tangent; outside the keys the wrap modes apply.
class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);

  // Keeps the keys sorted by time; a key at the time of an existing one replaces it.
  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  // 0 without keys; the only key's value with one.
  float Evaluate(float time) const;

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

 private:
  float Wrap(float time) const;

  std::vector<Keyframe> keys_;
};

}  // namespace tween
