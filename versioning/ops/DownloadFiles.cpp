/*
 * Delegates the downloading to a handler created at start and forwards frame updates, retries and
 * cancellation to it; without a handler the operation fails at once.
 */
#include "versioning/ops/DownloadFiles.h"

namespace versioning {

DownloadFiles::DownloadFiles(std::vector<DownloadInfo> files, DownloadManager& downloads, HandlerFactory factory,
                             bool webPlayer)
    : files(std::move(files)), downloads_(downloads), factory_(std::move(factory)), webPlayer_(webPlayer) {}

void DownloadFiles::OnStart() {
  if (factory_) handler_ = factory_(webPlayer_);
  if (!handler_) {
    Finish("No download handler for this platform.");
    return;
  }
  handler_->Start(*this);
}

void DownloadFiles::OnUpdate() {
  if (handler_) handler_->Update(*this);
}

void DownloadFiles::Retry() {
  if (!handler_) return;
  // The handler is called first, while status and error still show the previous outcome, which
  // Restart then clears.
  handler_->Retry(*this);
  Restart();
}

void DownloadFiles::Cancel() {
  if (handler_) handler_->Cancel(*this);
  Finish("User Cancel.");
}

}  // namespace versioning
