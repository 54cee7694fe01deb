#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "versioning/download/Download.h"
#include "versioning/download/DownloadSettings.h"
#include "versioning/download/DownloadTransfer.h"

namespace versioning {

// Downloads files with a fixed pool of worker threads, one libcurl transfer per worker.
// - One download per address: a request for an address that is still queued or running
//   returns the existing download.
// - A file is written to savePath + ".tmp" and moved to savePath only after its size (and
//   hash, when one is expected) is right; a partial ".tmp" is resumed with an HTTP Range
//   request.
// - Failed transfers are retried automatically up to settings.maxRetries times unless the
//   download switched retries off.
// The totals and the transfer rate are atomics, read by the main thread without locking.
class DownloadManager {
 public:
  explicit DownloadManager(DownloadSettings settings = {});
  ~DownloadManager();  // cancels what is running and joins the workers
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  const DownloadSettings& settings() const { return settings_; }
  FileLayer& files() const { return settings_.fileLayer ? *settings_.fileLayer : *FileLayer::Standard(); }

  // Queues a download of info.url to info.savePath, or returns the one already queued or
  // running for that address. `retries` switches its automatic retries on or off before any
  // worker can run it (switching them later could come after a first failure).
  std::shared_ptr<Download> DownloadAsync(const DownloadInfo& info, bool retries = true);

  // Resets the retry count, sets the download to Wait and queues it again.
  void Retry(const std::shared_ptr<Download>& download);

  // Called on a worker with each file that arrived with its expected hash verified, once it is in
  // place (so that nobody needs to hash it again). Set before the first download.
  using ArrivalCheck = std::function<void(const DownloadInfo&)>;
  void SetArrivalCheck(ArrivalCheck check) { arrivalCheck_ = std::move(check); }

  // Cancels every queued and running download ("User Cancel." unless told otherwise).
  void CancelAll(const std::string& error = "User Cancel.");

  // Totals over the downloads currently tracked: those queued or running, plus the finished
  // ones until a new download starts while none is queued or running.
  bool isDownloading() const { return active_.load(std::memory_order_acquire) > 0; }
  int64_t totalDownloadedBytes() const { return totalReceived_.load(std::memory_order_relaxed); }
  int64_t totalSize() const { return totalExpected_.load(std::memory_order_relaxed); }
  // Current transfer rate in bytes per second (0 once nothing arrived for a second).
  int64_t speed() const;

 private:
  friend class DownloadTransfer;

  void Enqueue(const std::shared_ptr<Download>& download);  // queue lock held
  void Track(const std::shared_ptr<Download>& download);    // queue lock held
  void StartWorkers();                                      // queue lock held
  void WorkerLoop();
  void WakeTransfers();  // queue lock held
  void FinishRun(const std::shared_ptr<Download>& download, const DownloadTransfer::Result& result);
  void AddReceived(Download& download, int64_t delta);
  void SampleRate(int64_t newBytes);

  const DownloadSettings settings_;
  ArrivalCheck arrivalCheck_;

  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<std::shared_ptr<Download>> queue_;
  std::unordered_map<std::string, std::shared_ptr<Download>> byUrl_;  // queued or running
  std::vector<std::shared_ptr<Download>> tracked_;
  std::vector<std::thread> workers_;
  std::vector<DownloadTransfer*> transfers_;  // one per running worker
  std::atomic<bool> stopping_{false};

  std::atomic<int> active_{0};  // queued or running
  std::atomic<int64_t> totalReceived_{0};
  std::atomic<int64_t> totalExpected_{0};

  // Transfer rate over windows of a quarter second, written by whichever worker closes a window.
  std::atomic<int64_t> lifetimeBytes_{0};
  std::atomic<int64_t> windowStartNanos_{0};
  std::atomic<int64_t> windowStartBytes_{0};
  std::atomic<int64_t> lastBytesNanos_{0};
  std::atomic<int64_t> rate_{0};
};

}  // namespace versioning
