#include "versioning/manager/LoadManifests.h"

#include "versioning/format/ManifestTable.h"
#include "versioning/manager/VersionManager.h"

namespace versioning {

engine::Expected<ManifestTable> ManifestRequest::ReadSource(const ManifestSource& source) const {
  const auto& [entry, file] = source;
  const bool trusted = fileChecks && !entry.hash.empty() && fileChecks->IsTrusted(file, entry.size, entry.hash);
  if (trusted && !cache.empty())
    if (auto cached = ManifestTable::ReadCache(cache, entry.hash)) return std::move(*cached);
  auto table = ReadManifestTableFile(file, entry.size, trusted ? std::string() : entry.hash);
  if (!table) return table;
  if (fileChecks && !trusted) fileChecks->Trust(file, entry.size, entry.hash);
  if (!cache.empty() && !entry.hash.empty()) table->WriteCache(cache, entry.hash);  // a cache is optional
  return table;
}

engine::Expected<LoadedManifest> ManifestRequest::Read() const {
  std::string problems;
  for (const auto& source : sources) {
    auto table = ReadSource(source);
    if (table) return LoadedManifest{source.entry, std::move(table.value()), source.file};
    problems += (problems.empty() ? "" : "; ") + table.error();
  }
  const std::string file = sources.empty() ? std::string() : sources.front().entry.file;
  return engine::Expected<LoadedManifest>::Failure("no valid manifest for build " + build + " (" + file +
                                                   (problems.empty() ? ")" : "): " + problems));
}

LoadManifests::LoadManifests(VersionManager& manager, Planner plan, Commit commit)
    : manager_(manager), commit_(std::move(commit)), work_(std::make_shared<Work>()) {
  work_->plan = std::move(plan);
}

LoadManifests::~LoadManifests() {
  if (worker_.joinable()) worker_.join();
}

void LoadManifests::Work::Run(const VersionManager& manager) {
  requests = plan();
  for (auto& request : requests) manager.PrepareRequest(request);
  results.resize(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) results[i] = requests[i].Read();
  done.store(true, std::memory_order_release);
}

void LoadManifests::OnStart() {
  if (manager_.settings().readManifestsOnWorker) {
    worker_ = std::thread([work = work_, &manager = manager_] { work->Run(manager); });
    return;
  }
  work_->Run(manager_);
  OnUpdate();
}

void LoadManifests::OnUpdate() {
  if (!work_->done.load(std::memory_order_acquire)) return;
  if (worker_.joinable()) worker_.join();
  std::string errors;
  for (auto& result : work_->results)
    if (!*result) errors += (errors.empty() ? "" : "; ") + result->error();
  if (commit_ && errors.empty())
    if (engine::Status committed = commit_(); !committed) errors = committed.error();
  if (commit_ && !errors.empty()) {
    work_->results.clear();
    Finish(errors);
    return;
  }
  for (auto& result : work_->results) {
    if (!*result) continue;
    installed_.push_back(result->value().build.name);
    manager_.InstallManifest(std::move(result->value()));
  }
  work_->results.clear();
  Finish(errors);
}

}  // namespace versioning
