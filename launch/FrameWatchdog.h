#pragma once
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Vesper {

// Watches the main thread from a thread of its own: when no frame has finished for `stallSeconds`, it
// logs the main thread's managed and native stacks once (the main thread is stopped for a moment by a
// signal whose handler records them), and again only after frames have resumed and stalled anew.
class FrameWatchdog {
 public:
  // `report` receives the text from the watchdog's thread; it must not touch main-thread state.
  FrameWatchdog(double stallSeconds, std::function<void(const std::string&)> report);
  ~FrameWatchdog();
  FrameWatchdog(const FrameWatchdog&) = delete;
  FrameWatchdog& operator=(const FrameWatchdog&) = delete;

  // Called by the watched thread (the one that made the watchdog) at the end of each frame.
  void FrameDone() { frames_.fetch_add(1, std::memory_order_relaxed); }
  int reports() const { return reports_.load(); }

  // The stacks of `thread` as text: its managed frames (when it runs .NET code) and native frames.
  static std::string StacksOf(pthread_t thread);

 private:
  void Watch();

  const std::chrono::duration<double> stall_;
  std::function<void(const std::string&)> report_;
  const pthread_t watched_;
  std::atomic<unsigned long long> frames_{0};
  std::atomic<int> reports_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace Vesper
