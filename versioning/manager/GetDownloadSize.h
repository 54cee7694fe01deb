#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "versioning/download/DownloadInfo.h"
#include "versioning/format/ManifestBundle.h"
#include "versioning/ops/DownloadFiles.h"
#include "versioning/ops/Operation.h"

namespace versioning {

class VersionManager;

// Sizes the content still to download: the bundles of the named assets and their
// dependencies (every bundle of every loaded manifest when no name is given) that are
// neither present and valid in the download folder nor held by the app package. Waits while
// manifests are being loaded, so that it sizes the version data they make. In Hash mode the
// downloaded files that the bundle file check does not trust yet are hashed on the asset
// workers, never in a frame.
class GetDownloadSize : public Operation {
 public:
  GetDownloadSize(VersionManager& manager, std::vector<std::string> assetNames)
      : manager_(manager), assetNames_(std::move(assetNames)) {}

  // Bytes still to fetch (less what the partial file of an interrupted download already holds).
  int64_t downloadSize() const { return downloadSize_; }
  const std::vector<DownloadInfo>& files() const { return files_; }
  // Starts the download of exactly the sized bundles.
  std::shared_ptr<DownloadFiles> DownloadAsync();

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  // Downloaded files whose hash is being checked on an asset worker.
  struct Checks {
    std::vector<DownloadInfo> files;
    std::vector<char> valid;  // written by the worker before `done`
    std::atomic<bool> done{false};
  };

  void Size();
  // The bundles to size, in manifest order (repeats possible): every bundle of each loaded
  // manifest, or those of the named assets and their dependencies.
  std::vector<const ManifestBundle*> WantedBundles() const;
  DownloadInfo DownloadOf(const ManifestBundle& bundle, const std::string& file) const;
  // Hashes the downloaded files not yet trusted on the asset workers.
  void CheckOnWorkers(std::vector<DownloadInfo> unchecked);
  void Add(DownloadInfo info);
  void Conclude();

  VersionManager& manager_;
  std::vector<std::string> assetNames_;
  std::vector<DownloadInfo> files_;
  int64_t downloadSize_ = 0;
  bool overflow_ = false;
  std::shared_ptr<Checks> checks_;
};

}  // namespace versioning
