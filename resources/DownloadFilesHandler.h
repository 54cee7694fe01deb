#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/IDownloadFilesHandler.h"
#include "versioning/download/Download.h"

namespace versioning {
class VersionManager;
}

// The download-files handler on every platform but the web player: one download of the
// download manager per file, observed once per frame.
class DownloadFilesHandler : public IDownloadFilesHandler {
 public:
  void Start(versioning::DownloadFiles& downloadFiles) override;
  void Update(versioning::DownloadFiles& downloadFiles) override;
  void Retry(versioning::DownloadFiles& downloadFiles) override;
  void Cancel(versioning::DownloadFiles& downloadFiles) override;

  using Downloads = std::vector<std::shared_ptr<versioning::Download>>;
  const Downloads& progressing() const { return progressing_; }
  const Downloads& downloaded() const { return downloaded_; }
  const Downloads& errors() const { return errors_; }

  // Makes this the handler of the manager's download-files operations (the web player has
  // its own handler; without one its operations fail).
  static void Install(versioning::VersionManager& versions);

 private:
  // One error line per failed file, with its name and cause (the download's error: HTTP status,
  // size or hash mismatch with both values, or the connection error).
  static void LogFailure(const versioning::Download& download);
  // Adds the files' sizes to the operation's total; the refusal text for a negative size or a
  // total past the 64-bit range (the total is then left as it was).
  static std::string CheckSizes(versioning::DownloadFiles& downloadFiles);

  Downloads progressing_;  // running or waiting
  Downloads downloaded_;   // ended: succeeded, failed or cancelled
  Downloads errors_;       // failed and not retried yet
  std::string refusal_;    // why the file list was refused at start; empty when it was not
};
