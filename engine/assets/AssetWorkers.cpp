/*
 * Runs queued tasks on a fixed set of threads, with one mutex guarding the queue and the stop
 * flag. Destruction discards tasks not yet started and waits for those running.
 */
#include "engine/assets/AssetWorkers.h"

#include <algorithm>

namespace engine {

AssetWorkers::AssetWorkers(unsigned threads) {
  for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back([this] { Run(); });
}

AssetWorkers::~AssetWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

AssetWorkers& AssetWorkers::Shared() {
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1, and
  // 16 into 4.
  static AssetWorkers workers(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  return workers;
}

void AssetWorkers::Submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void AssetWorkers::Run() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the lock released, so other threads can submit and take tasks meanwhile.
    task();
  }
}

}  // namespace engine
