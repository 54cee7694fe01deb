#include "versioning/manager/LoadManifests.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "versioning/format/ManifestTable.h"
#include "versioning/manager/AssetAliases.h"
#include "versioning/manager/VersionManager.h"

namespace versioning {

engine::Expected<ManifestTable> ManifestRequest::ReadSource(const ManifestSource& source) const {
  const auto& [entry, file] = source;
  const bool trusted = fileChecks && !entry.hash.empty() && fileChecks->IsTrusted(file, entry.size, entry.hash);
  if (trusted && !cache.empty())
    if (auto cached = ManifestTable::ReadCache(cache, entry.hash)) return std::move(*cached);
  auto table = ReadManifestTableFile(file, entry.size, trusted ? std::string() : entry.hash);
  if (!table) return table;
  // Trusted from now on only if the file on disk still is what was read (the check hashes it
  // again and leaves out a file that changed meanwhile or within the current clock tick).
  if (fileChecks && !trusted) (void)fileChecks->Verify(file, entry.size, entry.hash);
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

LoadManifests::~LoadManifests() { WaitForWorker(); }

void LoadManifests::WaitForWorker() {
  if (worker_.joinable()) worker_.join();
}

void LoadManifests::Work::Run(const VersionManager& manager) {
  // Runs on the worker: an exception here would end the process (or, in-frame, cross the frame
  // loop), so it becomes the operation's error and nothing is installed.
  try {
    requests = plan();
    for (auto& request : requests) manager.PrepareRequest(request);
    results.resize(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) results[i] = requests[i].Read();
  } catch (const std::exception& error) {
    results.assign(
        1, engine::Expected<LoadedManifest>::Failure(std::string("reading the manifests failed: ") + error.what()));
  }
  done.store(true, std::memory_order_release);
}

void LoadManifests::OnStart() {
  if (manager_.settings().readManifestsOnWorker) {
    worker_ = std::thread([work = work_, &manager = manager_] { work->Run(manager); });
    return;
  }
  work_->Run(manager_);
  while (!isDone()) OnUpdate(std::numeric_limits<std::size_t>::max());
}

void LoadManifests::OnUpdate() {
  // Without a hook there is nothing to run per asset: no step is spent on the slices.
  const std::size_t slice = manager_.settings().aliasesPerStep;
  OnUpdate(slice == 0 || AssetAliases::hookCount() == 0 ? std::numeric_limits<std::size_t>::max() : slice);
}

void LoadManifests::OnUpdate(std::size_t aliasBudget) {
  if (!work_->done.load(std::memory_order_acquire)) return;
  WaitForWorker();
  if (!work_->results.empty()) Install();
  // The alias hook is the components' and runs on the main thread: a slice per step.
  while (aliasBuild_ < installed_.size() && aliasBudget > 0) {
    const std::size_t next = manager_.RegisterAliases(installed_[aliasBuild_], aliasAsset_, aliasBudget);
    aliasBudget -= std::min(aliasBudget, next - aliasAsset_);
    aliasAsset_ = next;
    if (aliasBudget > 0) {  // this build is through
      ++aliasBuild_;
      aliasAsset_ = 0;
    }
  }
  if (aliasBuild_ == installed_.size()) Finish(errors_);
}

void LoadManifests::Install() {
  for (auto& result : work_->results)
    if (!*result) errors_ += (errors_.empty() ? "" : "; ") + result->error();
  if (commit_ && errors_.empty())
    if (engine::Status committed = commit_(); !committed) errors_ = committed.error();
  const bool install = !commit_ || errors_.empty();  // with a commit: all or nothing
  for (auto& result : work_->results) {
    if (!install || !*result) continue;
    installed_.push_back(result->value().build.name);
    manager_.InstallManifest(std::move(result->value()));
  }
  work_->results.clear();
}

}  // namespace versioning
