/*
 * Connects work on a worker thread to a request polled on the main thread. The worker sets a
 * shared done flag; IsDone or WaitForCompletion then calls Complete, which runs OnWorkDone.
 */
#include "engine/assets/AsyncRequest.h"

#include "engine/assets/AssetWorkers.h"

namespace engine {

AsyncRequest::AsyncRequest() : signal_(std::make_shared<Signal>()) {}

void AsyncRequest::StartOnWorker(std::function<void()> work) {
  AssetWorkers::Shared().Submit([signal = signal_, work = std::move(work)] {
    work();
    {
      // Without the lock, the flag could flip between a waiter's check and its sleep, and the
      // notification would be lost.
      std::lock_guard lock(signal->mutex);
      signal->done.store(true, std::memory_order_release);
    }
    signal->finished.notify_all();
  });
}

void AsyncRequest::CompleteNow(std::string error) {
  error_ = std::move(error);
  signal_->done.store(true, std::memory_order_release);
  completed_ = true;
}

bool AsyncRequest::IsDone() {
  if (!completed_ && signal_->done.load(std::memory_order_acquire)) Complete();
  return completed_;
}

void AsyncRequest::WaitForCompletion() {
  if (completed_) return;
  {
    std::unique_lock lock(signal_->mutex);
    signal_->finished.wait(lock, [this] { return signal_->done.load(std::memory_order_acquire); });
  }
  Complete();
}

void AsyncRequest::Complete() {
  // Set first, so an IsDone call from within OnWorkDone does not enter Complete again.
  completed_ = true;
  OnWorkDone();
}

}  // namespace engine
