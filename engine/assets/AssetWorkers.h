#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The worker threads that read and decode bundle data for asynchronous requests. Tasks run
// in submission order on a few threads; they must not touch engine objects, which belong to
// the main thread: they hand their results back through the request they belong to.
class AssetWorkers {
 public:
  explicit AssetWorkers(unsigned threads);
  ~AssetWorkers();
  AssetWorkers(const AssetWorkers&) = delete;
  AssetWorkers& operator=(const AssetWorkers&) = delete;

  // The process's pool, started at first use with up to four threads.
  static AssetWorkers& Shared();

  void Submit(std::function<void()> task);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace engine
