#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/BuildVersion.h"
#include "versioning/download/Download.h"
#include "versioning/ops/DownloadFiles.h"
#include "versioning/ops/Operation.h"

namespace versioning {
class VersionManager;
}

// The version check: fetches the content server's "versions.json" (and, when a public key is
// configured, its detached signature "versions.json.sig", which must verify before the list
// is used), lists the version files of a newer list that are not present and valid in the
// download folder, and sums their sizes. DownloadAsync downloads them; when that download
// ends, the manifests that arrived are loaded (read and parsed on a worker; what sizes the
// content waits for them) and the fetched list becomes the local one.
class CheckUpdate : public versioning::Operation {
 public:
  CheckUpdate(versioning::VersionManager& versions, std::string url, std::string hash);

  // The version manager's check-for-update call: creates the check and starts it.
  static std::shared_ptr<CheckUpdate> CheckUpdateAsync(versioning::VersionManager& versions,
                                                       const std::string& url = {}, const std::string& hash = {});

  std::string url;   // address of the list; empty: the download address of "versions.json"
  std::string hash;  // expected hash of the list; empty: not checked

  int64_t downloadSize() const { return downloadSize_; }
  const std::vector<BuildVersion>& changes() const { return _changes; }
  // Starts the download of the changed version files; valid after Success.
  std::shared_ptr<versioning::DownloadFiles> DownloadAsync();

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void ReadList();
  void Apply(versioning::DownloadFiles& download);
  // Loads the manifests that arrived on a worker; the version data takes them in when read.
  void LoadArrivedManifests();

  versioning::VersionManager& versions_;
  std::string _savePath;
  std::string signaturePath_;
  std::shared_ptr<versioning::Download> _download;
  std::shared_ptr<versioning::Download> signatureDownload_;
  std::vector<BuildVersion> _changes;
  int64_t downloadSize_ = 0;
};
