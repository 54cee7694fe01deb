#pragma once
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "tween/Tween.h"

namespace tween {

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }
inline engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }
inline engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// A tween of one value from wherever it is at the first update to `end`. `Access` reads and writes the
// value and tells whether its owner still exists: `T Get() const`, `void Set(T)`, `bool Alive() const`.
template <class T, class Access>
class ValueTween final : public Tween {
 public:
  ValueTween(Access access, T end, float duration, EaseFunction ease, UpdateMode mode)
      : Tween(duration, std::move(ease), mode), access_(std::move(access)), end_(end) {}

  T endValue() const { return end_; }

 protected:
  void Render(float time) override {
    if (!started_) {
      start_ = access_.Get();
      started_ = true;
    }
    const float progress = duration() > 0 ? Eased(time / duration()) : 1.0f;
    access_.Set(time >= duration() ? end_ : Lerp(start_, end_, progress));
  }
  bool TargetAlive() const override { return access_.Alive(); }

 private:
  Access access_;
  T start_{};
  T end_;
  bool started_ = false;
};

}  // namespace tween
