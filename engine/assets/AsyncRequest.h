#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

// An asynchronous request of the asset layer: the work runs on an asset worker, and the main
// thread sees it complete through IsDone(), which it polls (once per frame, typically). The
// result is handed over to the main thread the first time IsDone() finds the work finished,
// so results are only ever touched on the main thread.
class AsyncRequest {
 public:
  virtual ~AsyncRequest() = default;
  AsyncRequest(const AsyncRequest&) = delete;
  AsyncRequest& operator=(const AsyncRequest&) = delete;

  bool IsDone();
  // Blocks until the work has finished, then completes the request (main thread).
  void WaitForCompletion();
  // 0 until the request is done, then 1.
  float progress() const { return completed_ ? 1.0f : 0.0f; }
  // Empty on success.
  const std::string& error() const { return error_; }

 protected:
  AsyncRequest();
  // Runs `work` on the shared asset workers. `work` must only touch state it owns (shared
  // with the request through a shared_ptr), never the request itself.
  void StartOnWorker(std::function<void()> work);
  // Completes a request that needs no work (a failure found up front, a cached result).
  void CompleteNow(std::string error);
  // Main thread, once, when the work has finished: take the worker's result over.
  virtual void OnWorkDone() {}
  void SetError(std::string error) { error_ = std::move(error); }

 private:
  struct Signal {
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<bool> done{false};
  };
  void Complete();

  std::shared_ptr<Signal> signal_;
  bool completed_ = false;
  std::string error_;
};

}  // namespace engine
