#pragma once

#include <memory>
#include <string>

#include "resources/Bundle.h"
#include "versioning/download/Download.h"

// A bundle that is not on the device yet: fetched from its address by the download manager
// into the download folder (checked against the record's size and hash on arrival), then
// opened from there.
class DownloadBundle : public Bundle {
 public:
  DownloadBundle() = default;
  std::string typeName() const override { return "DownloadBundle"; }

 protected:
  void OnLoad() override;
  void OnUpdate() override;
  void OnWaitForCompletion() override;
  void OnUnload() override;

 private:
  // After the download ended: false (and finished) when it failed.
  bool AfterDownload();

  std::shared_ptr<versioning::Download> download_;
  std::string savePath_;
};
