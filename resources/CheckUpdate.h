#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/BuildVersion.h"
#include "versioning/download/Download.h"
#include "engine/core/Expected.h"
#include "versioning/format/VersionList.h"
#include "versioning/manager/LoadManifests.h"
#include "versioning/ops/DownloadFiles.h"
#include "versioning/ops/Operation.h"

namespace versioning {
class VersionManager;
}

// The version check: fetches the content server's "versions.json" and its detached signature
// "versions.json.sig", which must verify with the configured public key before the list is
// used (an unsigned list only when the settings allow unsigned content), lists the version
// files of a newer list that are not present and valid in the download folder, and sums their
// sizes. A list older than the newest the device applied is refused. DownloadAsync downloads
// the missing files; once every manifest of the list is there (at once when none is missing),
// the manifests are read on a worker and, all or nothing, installed with the fetched list as the
// local one (what sizes the content waits for them).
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
  void BindApply(versioning::DownloadFiles& download);
  void Apply(versioning::DownloadFiles& download);
  // Starts making the fetched list the device's (all or nothing, see the manager); false when
  // there is none to apply.
  bool ApplyFetched();
  void RemoveFetched() const;

  versioning::VersionManager& versions_;
  std::string _savePath;
  std::string signaturePath_;
  std::shared_ptr<versioning::Download> _download;
  std::shared_ptr<versioning::Download> signatureDownload_;
  std::vector<BuildVersion> _changes;
  std::optional<versioning::VersionList> fetched_;  // verified and newer, not applied yet
  std::shared_ptr<versioning::LoadManifests> applying_;  // the check waits for this apply
  int64_t downloadSize_ = 0;
};
