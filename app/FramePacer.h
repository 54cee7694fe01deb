#pragma once
#include <chrono>
#include <functional>

namespace vesper_app {

// Paces the frame loop: one frame per period of the target frame rate (60 when unset), or of the
// background rate while the app is paused (its window minimised or hidden), so that the update and
// the downloads go on without drawing at full speed. A late frame does not make the next ones hurry.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kDefaultBackgroundFrameRate = 5;

  explicit FramePacer(int backgroundFrameRate = kDefaultBackgroundFrameRate,
                      std::function<Clock::time_point()> now = &Clock::now,
                      std::function<void(Clock::time_point)> sleepUntil = {});
  // Waits until the next frame is due.
  void Wait(int targetFrameRate, bool paused);

 private:
  int backgroundFrameRate_;
  std::function<Clock::time_point()> now_;
  std::function<void(Clock::time_point)> sleepUntil_;
  Clock::time_point next_;
};

}  // namespace vesper_app
