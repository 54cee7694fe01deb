#include "tween/Sequence.h"

#include <algorithm>

namespace tween {

Sequence::Sequence(UpdateMode mode) : Tween(0, nullptr, mode) {}

Sequence& Sequence::Append(TweenPtr tween) {
  Add(duration(), std::move(tween), nullptr);
  return *this;
}

Sequence& Sequence::Join(TweenPtr tween) {
  Add(lastStart_, std::move(tween), nullptr);
  return *this;
}

Sequence& Sequence::Insert(float at, TweenPtr tween) {
  Add(std::max(at, 0.0f), std::move(tween), nullptr);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  lastStart_ = duration();
  set_duration(duration() + std::max(seconds, 0.0f));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> call) {
  Add(duration(), nullptr, std::move(call));
  return *this;
}

void Sequence::Add(float start, TweenPtr tween, std::function<void()> callback) {
  if (!tween && !callback) return;
  float length = 0;
  if (tween) {
    tween->MarkNested();
    length = tween->duration();
  }
  lastStart_ = start;
  set_duration(std::max(duration(), start + length));
  entries_.push_back({start, std::move(tween), std::move(callback)});
}

void Sequence::Render(float time) {
  // Indexed: a callback may kill or complete this sequence, which renders it again to its end.
  for (size_t i = 0; i < entries_.size() && IsActive(); ++i) {
    Entry& entry = entries_[i];
    if (entry.done || time < entry.start) continue;
    if (entry.callback) {
      entry.done = true;  // before the call, so that a nested completion does not run it twice
      auto call = entry.callback;
      call();
      continue;
    }
    const TweenPtr child = entry.tween;
    child->GoTo(time - entry.start);
    if (!child->IsActive()) entries_[i].done = true;
  }
}

}  // namespace tween
