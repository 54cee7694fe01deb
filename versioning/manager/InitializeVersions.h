#pragma once

#include <memory>

#include "versioning/manager/VersionManager.h"
#include "versioning/ops/Operation.h"

namespace versioning {

// Reads the device's version data: the app package's "versions.json", and the download
// folder's applied "versions.json" when it is newer and every manifest it names is present
// and valid there; then the manifest of each build, from the download folder when it is
// there and valid, else from the app package. Fails (with every problem in the error) when
// the package's list cannot be read or a manifest is missing; what could be read stays loaded.
// The manifests are read on a worker (LoadManifests), so the frames go on meanwhile.
class InitializeVersions : public Operation {
 public:
  explicit InitializeVersions(VersionManager& manager) : manager_(manager) {}

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  VersionManager& manager_;
  std::shared_ptr<VersionManager::LocalVersionPlan> plan_;  // filled by the worker
  std::shared_ptr<LoadManifests> manifests_;
};

}  // namespace versioning
