#pragma once

namespace engine {

// Per-frame time as the frame loop sees it. `time` and `deltaTime` are scaled by `timeScale`;
// the unscaled values follow the clock. `realtimeSinceStartup` reads the clock at the moment of the call.
class FrameTime {
 public:
  // The readings as one plain block, for readers that read them in place (the script host's module
  // side); its layout is part of that contract.
  struct Values {
    long long frameCount = 0;
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
  };

  long long frameCount() const { return v_.frameCount; }
  double time() const { return v_.time; }
  float deltaTime() const { return v_.deltaTime; }
  double unscaledTime() const { return v_.unscaledTime; }
  float unscaledDeltaTime() const { return v_.unscaledDeltaTime; }
  float timeScale() const { return v_.timeScale; }
  void set_timeScale(float scale) { v_.timeScale = scale < 0 ? 0 : scale; }
  const Values& values() const { return v_; }

  // Called by the frame loop at the start of a frame with the clock's reading.
  void BeginFrame(double clockNow) {
    double delta = started_ ? clockNow - lastClock_ : 0.0;
    if (delta < 0) delta = 0;
    started_ = true;
    lastClock_ = clockNow;
    ++v_.frameCount;
    v_.unscaledDeltaTime = static_cast<float>(delta);
    v_.unscaledTime += delta;
    v_.deltaTime = static_cast<float>(delta * v_.timeScale);
    v_.time += delta * v_.timeScale;
  }

 private:
  Values v_;
  double lastClock_ = 0;
  bool started_ = false;
};

}  // namespace engine
