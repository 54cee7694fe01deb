/*
 * Keeps the state of a download that several threads share: the status changes by
 * compare-and-swap, while the error text and the pointer to the running transfer each have a mutex
 * of their own.
 */
#include "versioning/download/Download.h"

#include "versioning/download/DownloadTransfer.h"

namespace versioning {

Download::Download(DownloadInfo info) : info_(std::move(info)) {}

std::string Download::error() const {
  std::lock_guard lock(errorMutex_);
  return error_;
}

void Download::SetError(std::string error) {
  std::lock_guard lock(errorMutex_);
  error_ = std::move(error);
}

void Download::Cancel(const std::string& error) {
  // A download that already ended keeps its result: its file is in place or it failed.
  DownloadStatus current = status();
  while (!IsFinished(current)) {
    SetError(error);
    // A failed exchange reloads current, so the loop ends without a change if a worker finished
    // the download meanwhile.
    if (status_.compare_exchange_weak(current, DownloadStatus::Canceled, std::memory_order_acq_rel)) {
      std::lock_guard lock(transferMutex_);
      if (transfer_) transfer_->Wake();
      return;
    }
  }
}

void Download::SetRunningTransfer(DownloadTransfer* transfer) {
  std::lock_guard lock(transferMutex_);
  transfer_ = transfer;
}

bool Download::Transition(DownloadStatus from, DownloadStatus to) {
  return status_.compare_exchange_strong(from, to, std::memory_order_acq_rel);
}

}  // namespace versioning
