/*
 * Keeps a schedule of due times and sleeps until the next one, using the slower of two rates while
 * paused.
 */
#include "app/FramePacer.h"

#include <algorithm>
#include <thread>

namespace vesper_app {

FramePacer::FramePacer(int backgroundFrameRate, std::function<Clock::time_point()> now,
                       std::function<void(Clock::time_point)> sleepUntil)
    : backgroundFrameRate_(backgroundFrameRate > 0 ? backgroundFrameRate : kDefaultBackgroundFrameRate),
      now_(std::move(now)),
      sleepUntil_(sleepUntil ? std::move(sleepUntil) : [](Clock::time_point at) { std::this_thread::sleep_until(at); }),
      next_(now_()) {}

void FramePacer::Wait(int targetFrameRate, bool paused) {
  if (targetFrameRate <= 0) targetFrameRate = 60;
  const int rate = paused ? std::min(targetFrameRate, backgroundFrameRate_) : targetFrameRate;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  // At 50 frames a second a due time of 100 ms moves to 120. If it is already 150, it becomes 150
  // and the lost time is dropped.
  next_ = std::max(next_ + period, now_());
  sleepUntil_(next_);
}

}  // namespace vesper_app
