#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "versioning/download/DownloadInfo.h"
#include "versioning/download/DownloadStatus.h"

namespace versioning {

class DownloadManager;
class DownloadTransfer;

// One file transfer of the download manager. Workers write its status and byte count; the
// main thread reads them once per frame without locking (they are atomics). The error text
// is only meaningful once the status is Failed or Canceled.
class Download {
 public:
  explicit Download(DownloadInfo info);
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;

  const DownloadInfo& info() const { return info_; }
  const std::string& url() const { return info_.url; }
  DownloadStatus status() const { return status_.load(std::memory_order_acquire); }
  // Bytes of the file on hand, including those of a resumed partial file.
  int64_t downloadedBytes() const { return downloadedBytes_.load(std::memory_order_relaxed); }
  std::string error() const;

  // Automatic retries of the manager for this download (on by default).
  bool retryEnabled() const { return retryEnabled_.load(std::memory_order_relaxed); }
  void SetRetryEnabled(bool enabled) { retryEnabled_.store(enabled, std::memory_order_relaxed); }
  int retryCount() const { return retryCount_.load(std::memory_order_relaxed); }

  // Marks a waiting or running download Canceled with the given error; a running transfer
  // stops within a moment and keeps its partial file for a later resume. A download that
  // already ended keeps its status.
  void Cancel(const std::string& error = "User Cancel.");

  bool isDone() const { return IsFinished(status()); }
  bool IsDone() const { return isDone(); }  // lets a routine wait for it

 private:
  friend class DownloadManager;
  friend class DownloadTransfer;

  void SetError(std::string error);
  // The transfer running this download (null: none); a cancel wakes it from its wait on the socket.
  void SetRunningTransfer(DownloadTransfer* transfer);
  // Moves from one status to another only if nobody changed it meanwhile (a cancel wins).
  bool Transition(DownloadStatus from, DownloadStatus to);

  const DownloadInfo info_;
  std::atomic<DownloadStatus> status_{DownloadStatus::Wait};
  std::atomic<int64_t> downloadedBytes_{0};
  std::atomic<bool> retryEnabled_{true};
  std::atomic<int> retryCount_{0};

  mutable std::mutex errorMutex_;
  std::string error_;

  std::mutex transferMutex_;
  DownloadTransfer* transfer_ = nullptr;

  // Owned by the manager's queue lock.
  bool inQueue_ = false;
  bool inWorker_ = false;
  bool requeueRequested_ = false;
  std::atomic<bool> tracked_{false};  // counted in the manager's totals
};

}  // namespace versioning
