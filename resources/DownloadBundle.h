#pragma once

#include <memory>
#include <string>

#include "resources/FetchedBundle.h"
#include "versioning/download/Download.h"

// A bundle that is not on the device yet: fetched from its address by the download manager
// into the download folder (checked against the record's size and hash on arrival), then
// opened from there.
class DownloadBundle : public FetchedBundle {
 public:
  DownloadBundle() = default;
  std::string typeName() const override { return "DownloadBundle"; }

 protected:
  bool StartFetch() override;
  bool FetchDone() const override { return download_->isDone(); }
  std::int64_t FetchedBytes() const override { return download_->downloadedBytes(); }
  std::string EndFetch() override;
  // A download still running completes into the download folder for later.
  void DropFetch() override { download_.reset(); }
  void OnFetched() override;

 private:
  std::shared_ptr<versioning::Download> download_;
};
