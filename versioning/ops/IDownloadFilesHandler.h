#pragma once

namespace versioning {

class DownloadFiles;

// Does the work of a download-files operation. The operation picks a handler when it starts,
// calls Start once, Update every frame while it is Processing, Retry when asked to retry (and
// then restarts itself) and Cancel when asked to stop (and then finishes with "User Cancel.").
class IDownloadFilesHandler {
 public:
  virtual ~IDownloadFilesHandler() = default;
  virtual void Start(DownloadFiles& downloadFiles) = 0;
  virtual void Update(DownloadFiles& downloadFiles) = 0;
  virtual void Retry(DownloadFiles& downloadFiles) = 0;
  virtual void Cancel(DownloadFiles& downloadFiles) = 0;
};

}  // namespace versioning
