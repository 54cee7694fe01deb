/*
 * Moves a tween along its timeline and ends it once. Advance and a completing Kill both go through
 * GoTo, which checks link and target before Render may touch the target. Completed and killed are
 * final states, after which GoTo does nothing.
 */
#include "tween/Tween.h"

#include <algorithm>

namespace tween {

Tween::Tween(float duration, EaseFunction ease, UpdateMode mode)
    : duration_(std::max(duration, 0.0f)), updateMode_(mode) {
  StoreEase(std::move(ease));
}

Tween& Tween::SetEase(EaseFunction ease) {
  if (ease) StoreEase(std::move(ease));
  return *this;
}

void Tween::StoreEase(EaseFunction ease) {
  // target() is non-null only for a plain function pointer; a lambda stays in the wrapper. It must
  // be read before `ease` is moved from.
  auto* const* curve = ease.target<float (*)(float)>();
  easeCurve_ = curve ? *curve : nullptr;
  ease_ = std::move(ease);
}

Tween& Tween::SetUpdate(UpdateMode mode) {
  updateMode_ = mode;
  return *this;
}

Tween& Tween::SetLink(const engine::EngineObject& owner) {
  link_ = owner.LifeToken();
  linked_ = true;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
  onComplete_ = std::move(call);
  return *this;
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete) GoTo(duration_);
  // GoTo may have completed the tween, which then must not count as killed too.
  if (IsActive()) killed_ = true;
}

bool Tween::Advance(float delta) {
  GoTo(elapsed_ + delta);
  return IsActive();
}

void Tween::GoTo(double time) {
  if (!IsActive()) return;
  if (!LinkAlive() || !TargetAlive()) {
    killed_ = true;
    return;
  }
  elapsed_ = std::clamp(time, 0.0, static_cast<double>(duration_));
  Render(static_cast<float>(elapsed_));
  // A callback run by Render may have killed or completed the tween already.
  if (elapsed_ >= duration_ && IsActive()) Finish();
}

void Tween::Finish() {
  // Set before the callback, so a Kill from inside it returns at once.
  completed_ = true;
  if (onComplete_) {
    auto call = onComplete_;  // the callback may replace the tween's own fields
    call();
  }
}

}  // namespace tween
