/*
 * Runs downloads on a pool of worker threads that share one queue. DownloadAsync and Retry hand a
 * download to Enqueue; a worker takes it off the queue, runs its transfer without the lock and
 * passes the outcome to FinishRun, which settles the status or queues it again. queueMutex_ guards
 * the queue, the address map and the list of transfers, while byte counts and the rate are atomics
 * that running transfers feed through AddReceived.
 */
#include "versioning/download/DownloadManager.h"

#include <algorithm>
#include <chrono>

#include "versioning/download/DownloadTransfer.h"

namespace versioning {

namespace {

constexpr int64_t kRateWindowNanos = 250'000'000;
constexpr int64_t kRateIdleNanos = 1'000'000'000;

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

DownloadSettings Sanitized(DownloadSettings settings) {
  // With no worker at all a queued download would wait for ever, so at least one is kept.
  settings.parallelism = std::max(1, settings.parallelism);
  settings.maxRetries = std::max(0, settings.maxRetries);
  return settings;
}

}  // namespace

DownloadManager::DownloadManager(DownloadSettings settings) : settings_(Sanitized(std::move(settings))) {}

DownloadManager::~DownloadManager() {
  {
    std::lock_guard lock(queueMutex_);
    for (auto& [url, download] : byUrl_) download->Cancel("Download manager shut down.");
    stopping_ = true;
    WakeTransfers();
  }
  queueChanged_.notify_all();
  // Joined without the lock, since each worker takes it again in FinishRun and to unregister its
  // transfer.
  for (auto& worker : workers_) worker.join();
}

std::shared_ptr<Download> DownloadManager::DownloadAsync(const DownloadInfo& info, bool retries) {
  std::lock_guard lock(queueMutex_);
  if (auto found = byUrl_.find(info.url); found != byUrl_.end()) {
    const std::shared_ptr<Download>& existing = found->second;
    if (!retries) existing->SetRetryEnabled(false);
    // A canceled download that a worker is still winding down is taken up again rather than
    // started a second time next to it: two transfers would share one temporary file.
    if (existing->status() == DownloadStatus::Canceled) {
      existing->retryCount_.store(0);
      existing->SetError({});
      existing->status_.store(DownloadStatus::Wait, std::memory_order_release);
      Enqueue(existing);
    }
    return existing;
  }
  auto download = std::make_shared<Download>(info);
  download->SetRetryEnabled(retries);
  Enqueue(download);
  return download;
}

void DownloadManager::Retry(const std::shared_ptr<Download>& download) {
  if (!download) return;
  std::lock_guard lock(queueMutex_);
  const DownloadStatus status = download->status();
  if (status == DownloadStatus::Wait || status == DownloadStatus::Progressing) return;
  download->retryCount_.store(0);
  download->SetError({});
  download->status_.store(DownloadStatus::Wait, std::memory_order_release);
  Enqueue(download);
}

// Canceled downloads stay in byUrl_ until a worker's FinishRun lets go of them, so isDownloading()
// can remain true for a moment after this returns.
void DownloadManager::CancelAll(const std::string& error) {
  std::lock_guard lock(queueMutex_);
  for (auto& [url, download] : byUrl_) download->Cancel(error);
  WakeTransfers();
}

void DownloadManager::WakeTransfers() {
  for (DownloadTransfer* transfer : transfers_) transfer->Wake();
}

int64_t DownloadManager::speed() const {
  const int64_t last = lastBytesNanos_.load(std::memory_order_relaxed);
  if (SteadyNanos() - last > kRateIdleNanos) return 0;
  const int64_t closed = rate_.load(std::memory_order_relaxed);
  if (closed > 0) return closed;
  // No window has closed yet in this burst (a fast download can end inside the first quarter
  // second): estimate from the bytes of the open window.
  const int64_t elapsed = last - windowStartNanos_.load(std::memory_order_relaxed);
  const int64_t bytes =
      lifetimeBytes_.load(std::memory_order_relaxed) - windowStartBytes_.load(std::memory_order_relaxed);
  // Below a millisecond the quotient would say little, so the rate is 0. Above it, 2,000,000 bytes
  // in 100 ms give 2,000,000 * 1,000,000,000 / 100,000,000 = 20,000,000 bytes per second.
  constexpr int64_t kMinimumNanos = 1'000'000;
  return elapsed >= kMinimumNanos && bytes > 0 ? bytes * 1'000'000'000 / elapsed : 0;
}

void DownloadManager::Enqueue(const std::shared_ptr<Download>& download) {
  if (stopping_) {
    download->Cancel("Download manager shut down.");
    return;
  }
  if (active_.load() == 0) {
    // Nothing queued or running: the finished downloads of the last batch are forgotten.
    for (auto& old : tracked_) old->tracked_.store(false);
    // Their flags were cleared first, so that Track counts one of them anew if it is retried.
    tracked_.clear();
    totalReceived_.store(0);
    totalExpected_.store(0);
  }
  Track(download);
  byUrl_[download->url()] = download;
  if (download->inWorker_) {
    download->requeueRequested_ = true;  // queued again once its worker lets go of it
    return;
  }
  if (download->inQueue_) return;  // a cancelled download taken up again before a worker saw it
  download->inQueue_ = true;
  // FinishRun takes this back only when it does not queue the download again, so isDownloading()
  // stays true between automatic retries.
  active_.fetch_add(1, std::memory_order_acq_rel);
  queue_.push_back(download);
  StartWorkers();
  queueChanged_.notify_one();
}

// Adds the size and the bytes already on hand to the totals. The flag keeps a download that is
// queued again within the same batch from being counted twice.
void DownloadManager::Track(const std::shared_ptr<Download>& download) {
  if (download->tracked_.load()) return;
  download->tracked_.store(true);
  tracked_.push_back(download);
  totalExpected_.fetch_add(download->info().size);
  totalReceived_.fetch_add(download->downloadedBytes());
}

// Starts the whole pool with the first queued download. The caller holds the queue lock, so the
// new threads wait for it before they touch the queue.
void DownloadManager::StartWorkers() {
  if (!workers_.empty()) return;
  for (int i = 0; i < settings_.parallelism; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void DownloadManager::WorkerLoop() {
  DownloadTransfer transfer(*this);
  {
    std::lock_guard lock(queueMutex_);
    transfers_.push_back(&transfer);
  }
  // Declared after the transfer and so destroyed before it: the pointer leaves transfers_ while
  // the transfer still exists, and WakeTransfers cannot reach a dead one.
  struct Unregister {
    DownloadManager& manager;
    DownloadTransfer* transfer;
    ~Unregister() {
      std::lock_guard lock(manager.queueMutex_);
      std::erase(manager.transfers_, transfer);
    }
  } unregister{*this, &transfer};
  for (;;) {
    std::shared_ptr<Download> download;
    {
      std::unique_lock lock(queueMutex_);
      queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Checked before the queue, so downloads still queued at shutdown are not run; the
      // destructor has canceled them.
      if (stopping_) return;
      download = std::move(queue_.front());
      queue_.pop_front();
      download->inQueue_ = false;
      download->inWorker_ = true;
    }
    // A download cancelled while it waited is not run; its status stays as it is.
    DownloadTransfer::Result result;
    result.ran = download->Transition(DownloadStatus::Wait, DownloadStatus::Progressing);
    if (result.ran) result = transfer.Run(*download);
    // Needed even when nothing ran, because it also drops the address entry and the active count.
    FinishRun(download, result);
  }
}

void DownloadManager::FinishRun(const std::shared_ptr<Download>& download, const DownloadTransfer::Result& result) {
  std::lock_guard lock(queueMutex_);
  download->inWorker_ = false;
  if (!result.ran) {
    // nothing ran: the status belongs to whoever changed it
  } else if (result.succeeded) {
    // Changes nothing if a cancel came first: the download then stays Canceled although its file
    // is in place.
    download->Transition(DownloadStatus::Progressing, DownloadStatus::Success);
  } else if (download->status() == DownloadStatus::Progressing) {
    download->SetError(result.error);
    // With maxRetries at 3, failures at a count of 0, 1 and 2 are retried and the one at 3 ends as
    // Failed: four runs at most until the count is reset.
    const bool retry = result.retryable && download->retryEnabled() && !stopping_ &&
                       download->retryCount_.load() < settings_.maxRetries;
    if (retry) {
      download->retryCount_.fetch_add(1);
      download->Transition(DownloadStatus::Progressing, DownloadStatus::Wait);
      // If a cancel slips in before the transition, the download is still queued, but the next
      // worker finds it Canceled and does not run it.
      download->requeueRequested_ = true;
    } else {
      download->Transition(DownloadStatus::Progressing, DownloadStatus::Failed);
    }
  }
  if (download->requeueRequested_ && !stopping_) {
    download->requeueRequested_ = false;
    queue_.push_back(download);
    queueChanged_.notify_one();
    return;
  }
  download->requeueRequested_ = false;
  // Retry can have put another download under the same address, and that entry must stay.
  if (auto found = byUrl_.find(download->url()); found != byUrl_.end() && found->second == download)
    byUrl_.erase(found);
  active_.fetch_sub(1, std::memory_order_acq_rel);
}

// A transfer that starts over passes a negative delta: dropping 4096 counted bytes gives -4096,
// which lowers the counts but is kept out of the rate.
void DownloadManager::AddReceived(Download& download, int64_t delta) {
  if (delta == 0) return;
  download.downloadedBytes_.fetch_add(delta, std::memory_order_relaxed);
  if (download.tracked_.load(std::memory_order_relaxed)) totalReceived_.fetch_add(delta, std::memory_order_relaxed);
  if (delta > 0) SampleRate(delta);
}

// Windows are closed by arriving bytes, not by a timer. The compare-and-swap on the start time
// picks the one worker that closes a window.
void DownloadManager::SampleRate(int64_t newBytes) {
  const int64_t now = SteadyNanos();
  const int64_t bytes = lifetimeBytes_.fetch_add(newBytes, std::memory_order_relaxed) + newBytes;
  lastBytesNanos_.store(now, std::memory_order_relaxed);
  int64_t start = windowStartNanos_.load(std::memory_order_relaxed);
  if (start == 0 || now - start > kRateIdleNanos) {
    // First bytes after a pause: open a new window that starts with them.
    if (windowStartNanos_.compare_exchange_strong(start, now)) {
      windowStartBytes_.store(bytes - newBytes, std::memory_order_relaxed);
      rate_.store(0, std::memory_order_relaxed);  // the last burst's rate says nothing about this one
    }
    return;
  }
  if (now - start < kRateWindowNanos) return;
  if (!windowStartNanos_.compare_exchange_strong(start, now)) return;  // another worker closed it
  const int64_t windowBytes = bytes - windowStartBytes_.exchange(bytes, std::memory_order_relaxed);
  // Divides by the real length, since a window closes with the first bytes after the quarter
  // second: 6,000,000 bytes in 300 ms make 20,000,000 bytes per second.
  rate_.store(windowBytes * 1'000'000'000 / (now - start), std::memory_order_relaxed);
}

}  // namespace versioning
