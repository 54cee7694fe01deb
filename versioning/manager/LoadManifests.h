#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Expected.h"
#include "versioning/format/BuildVersion.h"
#include "versioning/format/BundleFileCheck.h"
#include "versioning/manager/LoadedManifest.h"
#include "versioning/manager/VersionSettings.h"
#include "versioning/ops/Operation.h"

namespace versioning {

class VersionManager;

// One place a build's manifest may be read from: the list entry it must match and the file.
struct ManifestSource {
  BuildVersion entry;
  std::filesystem::path file;
};

// The manifest of one build, from the first of its sources that holds a valid one.
struct ManifestRequest {
  std::string build;
  std::vector<ManifestSource> sources;
  // Set by the version manager: the checks that trust a file hashed before while it stays
  // unchanged, and the binary cache of this build's table. A trusted file whose cache was made
  // from the same content loads from the cache; otherwise the JSON is read, checked, parsed,
  // and the cache written anew.
  std::shared_ptr<BundleFileCheck> fileChecks;
  std::filesystem::path cache;

  // Reads the first source whose file matches its entry (size and content hash).
  engine::Expected<LoadedManifest> Read() const;

 private:
  engine::Expected<ManifestTable> ReadSource(const ManifestSource& source) const;
};

// Loads manifests without holding up frames: a worker thread reads, checks and parses them
// (a large game's manifest takes tens of milliseconds), and the per-frame step that finds the
// worker done installs them into the version manager on the main thread; the asset paths then
// go through the alias hook a slice per step. Fails with the problems of the builds that got
// no valid manifest; the others are installed all the same.
class LoadManifests : public Operation {
 public:
  // Decides on the worker which manifests to read.
  using Planner = std::function<std::vector<ManifestRequest>()>;

  // Runs on the main thread once every manifest read well, before any is installed; only when
  // it succeeds are they installed (all or nothing). Without one, each valid manifest is.
  using Commit = std::function<engine::Status()>;

  LoadManifests(VersionManager& manager, Planner plan, Commit commit = {});
  ~LoadManifests() override;  // waits for the worker
  LoadManifests(const LoadManifests&) = delete;
  LoadManifests& operator=(const LoadManifests&) = delete;

  // Blocks until the worker has ended (the version manager, whose files and settings it reads,
  // waits for it before it goes away).
  void WaitForWorker();

  // Asset paths given to the alias hook per step by default (VersionSettings::aliasesPerStep).
  static inline const std::size_t kAliasesPerStep = VersionSettings{}.aliasesPerStep;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  struct Work {
    Planner plan;
    std::vector<ManifestRequest> requests;
    std::vector<std::optional<engine::Expected<LoadedManifest>>> results;
    std::atomic<bool> done{false};

    void Run(const VersionManager& manager);
  };

  void OnUpdate(std::size_t aliasBudget);
  void Install();

  VersionManager& manager_;
  Commit commit_;
  std::shared_ptr<Work> work_;
  std::thread worker_;
  std::vector<std::string> installed_;  // in request order
  std::string errors_;
  std::size_t aliasBuild_ = 0;  // the installed build whose aliases are being registered
  std::size_t aliasAsset_ = 0;  // its next asset
};

}  // namespace versioning
