#pragma once

namespace engine {

// Per-frame time as the frame loop sees it. `time` and `deltaTime` are scaled by `timeScale`;
// the unscaled values follow the clock. `realtimeSinceStartup` reads the clock at the moment of the call.
class FrameTime {
 public:
  long long frameCount() const { return frameCount_; }
  double time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void set_timeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

  // Called by the frame loop at the start of a frame with the clock's reading.
  void BeginFrame(double clockNow) {
    double delta = started_ ? clockNow - lastClock_ : 0.0;
    if (delta < 0) delta = 0;
    started_ = true;
    lastClock_ = clockNow;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(delta);
    unscaledTime_ += delta;
    deltaTime_ = static_cast<float>(delta * timeScale_);
    time_ += delta * timeScale_;
  }

 private:
  long long frameCount_ = 0;
  double time_ = 0;
  float deltaTime_ = 0;
  double unscaledTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  double lastClock_ = 0;
  bool started_ = false;
};

}  // namespace engine
