#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "versioning/download/DownloadInfo.h"
#include "versioning/download/DownloadManager.h"
#include "versioning/ops/IDownloadFilesHandler.h"
#include "versioning/ops/Operation.h"

namespace versioning {

// Downloads a list of files through a handler (one per operation, chosen at start: the
// web-player handler or the standard one).
class DownloadFiles : public Operation {
 public:
  using HandlerFactory = std::function<std::unique_ptr<IDownloadFilesHandler>(bool webPlayer)>;

  DownloadFiles(std::vector<DownloadInfo> files, DownloadManager& downloads, HandlerFactory factory, bool webPlayer);

  std::vector<DownloadInfo> files;  // in request order
  int64_t totalSize = 0;            // expected bytes of all files
  int64_t downloadedBytes = 0;      // bytes counted as received
  // Called with the operation after each progress step; may be empty.
  std::function<void(DownloadFiles&)> updated;

  DownloadManager& downloadManager() const { return downloads_; }
  IDownloadFilesHandler* handler() const { return handler_.get(); }
  void SetProgress(float progress) { set_progress(progress); }

  // Retries the failed files and runs the operation again.
  void Retry();
  // Stops the running downloads; the operation fails with "User Cancel.".
  void Cancel();

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  DownloadManager& downloads_;
  HandlerFactory factory_;
  bool webPlayer_;
  std::unique_ptr<IDownloadFilesHandler> handler_;
};

}  // namespace versioning
