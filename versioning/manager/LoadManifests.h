#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/Expected.h"
#include "versioning/format/BuildVersion.h"
#include "versioning/manager/LoadedManifest.h"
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

  // Reads the first source whose file matches its entry (size and content hash) and parses.
  engine::Expected<LoadedManifest> Read() const;
};

// Loads manifests without holding up frames: a worker thread reads, checks and parses them
// (a large game's manifest takes tens of milliseconds), and the per-frame step that finds the
// worker done installs them into the version manager on the main thread. Fails with the
// problems of the builds that got no valid manifest; the others are installed all the same.
class LoadManifests : public Operation {
 public:
  // Decides on the worker which manifests to read.
  using Planner = std::function<std::vector<ManifestRequest>()>;

  LoadManifests(VersionManager& manager, Planner plan);
  ~LoadManifests() override;  // waits for the worker
  LoadManifests(const LoadManifests&) = delete;
  LoadManifests& operator=(const LoadManifests&) = delete;

  // The builds installed so far (all of them once finished), in request order.
  const std::vector<std::string>& installed() const { return installed_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  struct Work {
    Planner plan;
    std::vector<ManifestRequest> requests;
    std::vector<std::optional<engine::Expected<LoadedManifest>>> results;
    std::atomic<bool> done{false};

    void Run();
  };

  VersionManager& manager_;
  std::shared_ptr<Work> work_;
  std::thread worker_;
  std::vector<std::string> installed_;
};

}  // namespace versioning
