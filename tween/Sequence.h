#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "tween/Tween.h"

namespace tween {

// Tweens, pauses and callbacks on one timeline. The sequence's own timeline runs linearly (each tween in
// it keeps its own ease); tweens added to it are taken over from the manager. Build it before its first
// update.
class Sequence final : public Tween {
 public:
  explicit Sequence(UpdateMode mode);

  // At the end of the timeline.
  Sequence& Append(TweenPtr tween);
  // At the start of the last appended, joined or inserted entry.
  Sequence& Join(TweenPtr tween);
  Sequence& Insert(float at, TweenPtr tween);
  Sequence& AppendInterval(float seconds);
  // Runs once when the timeline reaches its current end.
  Sequence& AppendCallback(std::function<void()> call);

 protected:
  void Render(float time) override;

 private:
  struct Entry {
    float start;
    TweenPtr tween;
    std::function<void()> callback;
    bool done = false;
  };
  void Add(float start, TweenPtr tween, std::function<void()> callback);

  std::vector<Entry> entries_;
  float lastStart_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace tween
