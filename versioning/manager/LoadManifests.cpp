#include "versioning/manager/LoadManifests.h"

#include "versioning/format/ManifestTable.h"
#include "versioning/manager/VersionManager.h"

namespace versioning {

engine::Expected<LoadedManifest> ManifestRequest::Read() const {
  std::string problems;
  for (const auto& source : sources) {
    auto table = ReadManifestTableFile(source.file, source.entry.size, source.entry.hash);
    if (table) return LoadedManifest{source.entry, std::move(table.value()), source.file};
    problems += (problems.empty() ? "" : "; ") + table.error();
  }
  const std::string file = sources.empty() ? std::string() : sources.front().entry.file;
  return engine::Expected<LoadedManifest>::Failure("no valid manifest for build " + build + " (" + file +
                                                   (problems.empty() ? ")" : "): " + problems));
}

LoadManifests::LoadManifests(VersionManager& manager, Planner plan)
    : manager_(manager), work_(std::make_shared<Work>()) {
  work_->plan = std::move(plan);
}

LoadManifests::~LoadManifests() {
  if (worker_.joinable()) worker_.join();
}

void LoadManifests::Work::Run() {
  requests = plan();
  results.resize(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) results[i] = requests[i].Read();
  done.store(true, std::memory_order_release);
}

void LoadManifests::OnStart() {
  if (manager_.settings().readManifestsOnWorker) {
    worker_ = std::thread([work = work_] { work->Run(); });
    return;
  }
  work_->Run();
  OnUpdate();
}

void LoadManifests::OnUpdate() {
  if (!work_->done.load(std::memory_order_acquire)) return;
  if (worker_.joinable()) worker_.join();
  std::string errors;
  for (auto& result : work_->results) {
    if (!*result) {
      errors += (errors.empty() ? "" : "; ") + result->error();
      continue;
    }
    installed_.push_back(result->value().build.name);
    manager_.InstallManifest(std::move(result->value()));
  }
  work_->results.clear();
  Finish(errors);
}

}  // namespace versioning
