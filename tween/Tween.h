#pragma once
#include <functional>
#include <memory>

#include "engine/core/EngineObject.h"
#include "tween/Ease.h"

namespace tween {

// A timed change, run by the engine's tween manager (or inside a sequence) until it completes or is
// killed. Setters return the tween for chaining; they belong before the first update.
class Tween {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  Tween& SetEase(EaseFunction ease);
  Tween& SetUpdate(UpdateMode mode);
  // The tween stops silently, touching nothing, once `owner` is destroyed.
  Tween& SetLink(const engine::EngineObject& owner);
  Tween& OnComplete(std::function<void()> call);

  float duration() const { return duration_; }
  float elapsed() const { return static_cast<float>(elapsed_); }
  UpdateMode updateMode() const { return updateMode_; }
  // Neither completed nor killed.
  bool IsActive() const { return !completed_ && !killed_; }
  bool IsComplete() const { return completed_; }

  // Stops the tween. With `complete` it first jumps to the end: the targets take their end values and
  // every callback still due runs, the completion callback last. Killing a finished tween does nothing.
  void Kill(bool complete = false);

  // One step of `delta` seconds; false once the tween has finished (completed, killed, or its target or
  // link is gone). Called by the manager or by the sequence holding this tween.
  bool Advance(float delta);
  // Moves to `time` on the tween's own timeline (clamped to the duration), completing it at the end.
  void GoTo(double time);

  // Set when a sequence takes the tween over; the manager then drops it.
  bool nested() const { return nested_; }
  void MarkNested() { nested_ = true; }

 protected:
  Tween(float duration, EaseFunction ease, UpdateMode mode);

  // Shows the tween at `time` (0..duration); the first call marks its start.
  virtual void Render(float time) = 0;
  // Whether whatever the tween writes still exists.
  virtual bool TargetAlive() const { return true; }
  // The ease at `progress`; a plain curve function is called directly, without the function wrapper.
  float Eased(float progress) const { return easeCurve_ ? easeCurve_(progress) : ease_(progress); }
  void set_duration(float duration) { duration_ = duration; }
  bool killed() const { return killed_; }

 private:
  bool LinkAlive() const { return !linked_ || !link_.expired(); }
  void Finish();
  void StoreEase(EaseFunction ease);

  float duration_;
  double elapsed_ = 0;  // summed in double: frame steps do not drift past the timeline's marks
  EaseFunction ease_;
  float (*easeCurve_)(float) = nullptr;
  UpdateMode updateMode_;
  std::function<void()> onComplete_;
  std::weak_ptr<const void> link_;
  bool linked_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool nested_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace tween
