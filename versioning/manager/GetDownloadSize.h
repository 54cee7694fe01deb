#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "versioning/download/DownloadInfo.h"
#include "versioning/ops/DownloadFiles.h"
#include "versioning/ops/Operation.h"

namespace versioning {

class VersionManager;

// Sizes the content still to download: the bundles of the named assets and their
// dependencies (every bundle of every loaded manifest when no name is given) that are
// neither present and valid in the download folder nor held by the app package. Waits while
// manifests are being loaded, so that it sizes the version data they make.
class GetDownloadSize : public Operation {
 public:
  GetDownloadSize(VersionManager& manager, std::vector<std::string> assetNames)
      : manager_(manager), assetNames_(std::move(assetNames)) {}

  // Bytes still to fetch (a partial file counts with what it already holds).
  int64_t downloadSize() const { return downloadSize_; }
  const std::vector<DownloadInfo>& files() const { return files_; }
  // Starts the download of exactly the sized bundles.
  std::shared_ptr<DownloadFiles> DownloadAsync();

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Size();

  VersionManager& manager_;
  std::vector<std::string> assetNames_;
  std::vector<DownloadInfo> files_;
  int64_t downloadSize_ = 0;
};

}  // namespace versioning
