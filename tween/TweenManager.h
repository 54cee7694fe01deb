#pragma once
#include <cstddef>
#include <vector>

#include "tween/Ease.h"
#include "tween/Tween.h"

namespace engine {
class Engine;
}

namespace tween {

// Runs an engine's tweens: each frame, before the components' per-frame calls, every running tween
// advances by the frame's scaled or unscaled delta. One per engine (an engine service).
class TweenManager {
 public:
  explicit TweenManager(engine::Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of the current engine.
  static TweenManager& Current();

  // Starts running `tween` from the next update (tweens added during an update wait for the next one).
  void Add(TweenPtr tween);
  void Update(float scaledDelta, float unscaledDelta);
  void KillAll(bool complete = false);
  std::size_t runningCount() const { return running_.size() + added_.size(); }

  // Given to every new tween: the library's default ease (out-quad) and game time.
  const EaseFunction& defaultEase() const { return defaultEase_; }
  void set_defaultEase(EaseFunction ease);
  UpdateMode defaultUpdateMode() const { return defaultUpdateMode_; }
  void set_defaultUpdateMode(UpdateMode mode) { defaultUpdateMode_ = mode; }

 private:
  engine::Engine& engine_;
  int frameHook_;
  std::vector<TweenPtr> running_;
  std::vector<TweenPtr> added_;
  bool updating_ = false;
  EaseFunction defaultEase_;
  UpdateMode defaultUpdateMode_ = UpdateMode::Scaled;
};

}  // namespace tween
