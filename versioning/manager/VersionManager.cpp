/*
 * Decides which content version the device runs and where its files are found, fetched, recorded
 * and cleared. At start a plan is made from the package's, the applied and the last complete list;
 * its manifests are read, and the result is adopted as versionList_ and manifests_. A list applied
 * later goes through CommitVersionList, which writes it to disk before memory follows. Lookups try
 * the download folder, then the package, then a remote address. Work that spans frames runs as
 * operations on one queue, and fileChecks_, shared with the workers, remembers which files were
 * already hashed.
 */
#include "versioning/manager/VersionManager.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "engine/assets/AssetWorkers.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/download/DownloadTransfer.h"
#include "versioning/download/KillPoint.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/SafeName.h"
#include "versioning/manager/GetDownloadSize.h"
#include "versioning/manager/InitializeVersions.h"

using engine::Status;

namespace fs = std::filesystem;

namespace versioning {

namespace {

// The manager constructed last; each one remembers its predecessor in previous_ and puts it back
// when it goes.
VersionManager* current = nullptr;

}  // namespace

// With a temporary folder the hash checks are kept in a file there; without one they get no file.
// The arrival check holds its own reference to the checks instead of the manager, so it does not
// depend on the manager's lifetime.
VersionManager::VersionManager(VersionSettings settings)
    : settings_(std::move(settings)),
      downloads_(std::make_unique<DownloadManager>(settings_.download)),
      fileChecks_(settings_.temporaryDir.empty()
                      ? std::make_shared<BundleFileCheck>()
                      : std::make_shared<BundleFileCheck>(settings_.temporaryDir / "verified-bundles.json")),
      operations_(std::make_shared<OperationQueue>()),
      offlineMode_(settings_.offline),
      previous_(current) {
  current = this;
  // A file verified by its hash as it arrived needs no second hashing before it is loaded.
  downloads_->SetArrivalCheck(
      [checks = fileChecks_](const DownloadInfo& info) { checks->Trust(info.savePath, info.size, info.hash); });
}

// The workers read this manager through a plain reference, so they must have ended before its
// members go. A load that has already expired needs no waiting, since its own destructor joined
// its thread.
VersionManager::~VersionManager() {
  for (const auto& weak : manifestLoads_)
    if (auto load = weak.lock()) load->WaitForWorker();
  operations_->Clear();
  dialogs_.CloseAll();
  fileChecks_->Save();
  // A manager that is not the current one leaves the pointer alone. Restoring previous_ relies on
  // managers being destroyed in reverse order of construction.
  if (current == this) current = previous_;
}

VersionManager& VersionManager::Current() {
  if (!current) throw std::logic_error("no version manager");
  return *current;
}

bool VersionManager::HasCurrent() { return current != nullptr; }

// The custom function is asked first, and an empty answer means the default address. For the
// folder "Android" and the file "a.bundle" the default appends "Android/a.bundle" to downloadURL_
// with no separator between, so downloadURL_ must already end in one.
std::string VersionManager::GetDownloadURL(const std::string& file) const {
  if (customDownloadURL) {
    std::string url = customDownloadURL(file);
    if (!url.empty()) return url;
  }
  return downloadURL_ + settings_.platformFolder + "/" + file;
}

fs::path VersionManager::GetDownloadDataPath(const std::string& file) const { return settings_.downloadDir / file; }

fs::path VersionManager::GetPackagePath(const std::string& file) const { return settings_.packageDir / file; }

fs::path VersionManager::GetTemporaryPath(const std::string& file) const {
  std::error_code ec;
  fs::create_directories(settings_.temporaryDir, ec);
  return settings_.temporaryDir / file;
}

// Gives a final answer, which in Hash mode may mean hashing the whole file. Code that runs in a
// frame uses DownloadPresence instead.
bool VersionManager::IsDownloaded(const std::string& file, int64_t size, const std::string& hash) const {
  if (!IsSafeName(file)) return false;
  if (verifyMode_ != VerifyMode::Hash) return FileMatches(GetDownloadDataPath(file), size, {});
  return fileChecks_->Verify(GetDownloadDataPath(file), size, hash).ok();
}

// Judges without hashing: a file of the right size that Hash mode does not trust yet is reported
// as Unchecked, and the caller decides whether to hash it, as GetDownloadSize does on a worker. A
// bundle without a hash can only be judged by size.
VersionManager::Presence VersionManager::DownloadPresence(const std::string& file, int64_t size,
                                                          const std::string& hash) const {
  if (!IsSafeName(file) || !FileMatches(GetDownloadDataPath(file), size, {})) return Presence::Absent;
  if (verifyMode_ != VerifyMode::Hash || hash.empty()) return Presence::Present;
  return fileChecks_->IsTrusted(GetDownloadDataPath(file), size, hash) ? Presence::Present : Presence::Unchecked;
}

// The download folder goes before the package, and a remote address comes last. An Unchecked
// download is still given as the location. An empty result means that the bundle is neither on the
// device nor reachable.
std::string VersionManager::GetBundleLocation(const ManifestBundle& bundle) const {
  const std::string file = bundle.NameWithHash();
  if (DownloadPresence(file, bundle.size, bundle.hash) != Presence::Absent) return GetDownloadDataPath(file).string();
  if (FileMatches(GetPackagePath(file), bundle.size, {})) return GetPackagePath(file).string();
  // Without a content address the download address would be a relative path ("Android/...")
  // that the load would open in the working folder: the bundle is nowhere.
  if (downloadURL_.empty()) return customDownloadURL ? customDownloadURL(file) : std::string();
  return GetDownloadURL(file);
}

void VersionManager::DiscardDamagedDownload(const fs::path& file) {
  // Only files directly in the download folder may be deleted, so a path into the package or a
  // subfolder is left alone. With the folder "/d", "/d/x/../a" normalises to "/d/a" and passes,
  // while "/d/x/a" has the parent "/d/x" and does not.
  if (file.empty() || file.lexically_normal().parent_path() != settings_.downloadDir.lexically_normal()) return;
  std::error_code ec;
  // Also false when there was no such file, so the warning appears only after a real removal.
  if (!fs::remove(file, ec)) return;
  LogWarning("Removed the damaged " + file.filename().string() + "; it is downloaded again.");
}

const LoadedManifest* VersionManager::FindManifest(const std::string& build) const {
  auto found = manifests_.find(build);
  return found == manifests_.end() ? nullptr : &found->second;
}

// Reads in the calling thread and installs only on success, so a failed read leaves the build's
// earlier manifest in place.
Status VersionManager::LoadManifest(const BuildVersion& build, const fs::path& file) {
  // Manifests name what gets downloaded and loaded: always checked by hash (or trusted, when
  // hashed before and unchanged since).
  ManifestRequest request{build.name, {{build, file}}};
  PrepareRequest(request);
  auto loaded = request.Read();
  if (!loaded) return Status::Failure(loaded.error());
  InstallManifest(std::move(loaded.value()));
  RegisterAliases(build.name, 0, std::numeric_limits<std::size_t>::max());
  return Status::Ok();
}

// Looks in the download folder alone and checks the hash whatever verifyMode_ says.
bool VersionManager::HasManifest(const BuildVersion& build) const {
  return IsSafeName(build.file) && fileChecks_->Verify(GetDownloadDataPath(build.file), build.size, build.hash).ok();
}

// Each build's manifest is tried in the download folder, then in the package under the same entry.
// Because a commit is given, LoadManifests installs either all of them or none, and the commit
// runs only when all were read.
std::shared_ptr<LoadManifests> VersionManager::ApplyVersionListAsync(VersionList list, std::string listText) {
  std::vector<ManifestRequest> requests;
  for (const auto& build : list.data)
    requests.push_back({build.name, {{build, GetDownloadDataPath(build.file)}, {build, GetPackagePath(build.file)}}});
  auto operation = std::make_shared<LoadManifests>(
      *this, [requests = std::move(requests)] { return requests; },
      [this, list = std::move(list), text = std::move(listText)] { return CommitVersionList(list, text); });
  // The list holds weak references, so finished loads that nobody keeps are dropped here instead
  // of piling up.
  std::erase_if(manifestLoads_, [](const auto& load) { return load.expired(); });
  manifestLoads_.push_back(operation);
  StartOperation(operation);
  return operation;
}

// Must run before the new manifests are installed: the completeness check compares versionList_
// with manifests_, and both still describe the version being replaced. LoadManifests keeps this
// order by calling its commit first.
Status VersionManager::CommitVersionList(const VersionList& list, const std::string& listText) {
  // The version being replaced stays the fallback when its content is complete (a device
  // updated before complete versions were recorded has no record yet).
  if (IsContentComplete()) {
    // Lacking a fallback record is no reason to refuse the update, so a failure is only logged.
    if (Status recorded = RecordCompleteVersion(); !recorded) LogWarning(recorded.error());
  }
  const fs::path listPath = GetDownloadDataPath(std::string(kVersionListFileName));
  // Written under a temporary name first, flushed, then renamed and the folder flushed: after a
  // power loss the name holds the old list or the whole new one.
  const bool durable = settings_.download.syncBeforeMove;
  FileLayer& files = downloads_->files();
  const fs::path temporary = engine::TemporaryPathFor(listPath);
  if (Status written = files.WriteWhole(temporary, listText, durable); !written) return written;
  KillPoint("versions-before-move");
  if (Status moved = files.MoveIntoPlace(temporary, listPath, durable); !moved) return moved;
  KillPoint("versions-moved");
  // Memory follows only once the list is in place on disk; after a failed write or move the
  // manager still holds the old one.
  versionList_ = list;
  // The timestamp does not go down: with 70 applied before, a list of 60 leaves it at 70.
  appliedTimestamp_ = std::max(appliedTimestamp_, list.timestamp);
  return Status::Ok();
}

// Removes temporary files of other processes, recognised by names ending in ".tmp" and a process
// number. If this process is 412, "a.json.tmp97" goes, while "a.json.tmp412" stays because it may
// be in use. "a.tmp" and "a.tmpx1" stay too, as no plain number follows.
void VersionManager::RemoveLeftovers() const {
  const std::string own = ".tmp" + std::to_string(::getpid());
  for (const fs::path& folder : {settings_.downloadDir, settings_.temporaryDir}) {
    std::error_code ec;
    // A folder that cannot be opened sets ec, and the loop is skipped.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const auto at = name.rfind(".tmp");
      if (at == std::string::npos || at + 4 == name.size() || name.compare(at, std::string::npos, own) == 0) continue;
      if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + 4), name.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; }))
        continue;
      std::error_code ignored;
      if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
  }
}

// Called from the worker as well, so it only reads the manager. The cache file is named after a
// hash of the build's name, which gives each build its own file whatever characters the name
// holds. Without a temporary folder the path stays empty, and ReadSource then does without a
// cache.
void VersionManager::PrepareRequest(ManifestRequest& request) const {
  request.fileChecks = fileChecks_;
  if (!settings_.temporaryDir.empty())
    request.cache =
        settings_.temporaryDir / "manifests" / ("manifest-" + HashText(request.build).substr(0, 16) + ".table");
}

void VersionManager::ClearManifests() {
  manifests_.clear();
  buildOrder_.clear();
}

void VersionManager::InstallManifest(LoadedManifest loaded) {
  // Copied first, because the manifest it belongs to is moved away below.
  const std::string build = loaded.build.name;
  // A build installed again replaces its manifest but keeps its place in the order.
  if (!manifests_.count(build)) buildOrder_.push_back(build);
  manifests_[build] = std::move(loaded);
}

// Returns the asset index at which the next slice starts. LoadManifests takes a slice that used
// less than its budget as the end of the build, so an unknown build, which returns `from`
// unchanged, is simply passed over.
std::size_t VersionManager::RegisterAliases(const std::string& build, std::size_t from, std::size_t count) {
  const LoadedManifest* loaded = FindManifest(build);
  if (!loaded) return from;
  const ManifestTable& table = loaded->manifest;
  // Limiting the count before adding keeps the largest size_t from overflowing. With 10 assets,
  // from 8 and a count of 5, min(5, 10 - 8) gives the end 10; from 12 leaves 10 - 10 = 0 assets,
  // and the end stays 12.
  const std::size_t end = from + std::min(count, table.assetCount() - std::min(from, table.assetCount()));
  if (AssetAliases::hookCount() == 0) return end;
  for (std::size_t i = from; i < end; ++i) aliases_.Register(table.asset(i).path());
  return end;
}

std::shared_ptr<LoadManifests> VersionManager::LoadManifestsAsync(std::vector<ManifestRequest> requests) {
  return LoadManifestsAsync([requests = std::move(requests)] { return requests; });
}

// The load is entered in manifestLoads_ before it starts, so manifestsLoading sees it and the
// destructor can wait for its worker.
std::shared_ptr<LoadManifests> VersionManager::LoadManifestsAsync(LoadManifests::Planner plan) {
  auto operation = std::make_shared<LoadManifests>(*this, std::move(plan));
  std::erase_if(manifestLoads_, [](const auto& load) { return load.expired(); });
  manifestLoads_.push_back(operation);
  StartOperation(operation);
  return operation;
}

bool VersionManager::manifestsLoading() const {
  for (const auto& weak : manifestLoads_)
    if (auto load = weak.lock(); load && !load->isDone()) return true;
  return false;
}

// Joins the versions in the order the builds were first installed, such as "1.2, 3.4".
std::string VersionManager::manifestsVersion() const {
  std::string text;
  for (const auto& name : buildOrder_) {
    auto found = manifests_.find(name);
    if (found == manifests_.end()) continue;
    if (!text.empty()) text += ", ";
    text += found->second.manifest.version();
  }
  return text;
}

// The listed entry is tried in the download folder and then in the package. If the package's list
// has a different entry for the build, that one is the last resort; the loaded manifest then
// carries the package's entry, which is how IsContentComplete tells that it is not this version's
// content.
ManifestRequest VersionManager::RequestFor(const BuildVersion& build, const VersionList& packageList) const {
  ManifestRequest request{build.name, {{build, GetDownloadDataPath(build.file)}, {build, GetPackagePath(build.file)}}};
  if (const BuildVersion* packaged = packageList.FindBuild(build.name); packaged && !(*packaged == build))
    request.sources.push_back({*packaged, GetPackagePath(packaged->file)});
  return request;
}

// Runs on a worker during InitializeVersions, so it leaves the manager's version data alone and
// returns its findings. The applied list wins if it is newer than the package's and its manifests
// are all there. With a package of 40, an applied list of 60 that lost a manifest and a record of
// 50 with its manifests, the plan runs 50 but keeps 60 as the applied timestamp.
VersionManager::LocalVersionPlan VersionManager::PlanLocalVersionData() const {
  LocalVersionPlan plan;
  VersionList packageList;
  const fs::path packageListPath = GetPackagePath(std::string(kVersionListFileName));
  if (auto read = ReadVersionListFile(packageListPath)) {
    packageList = std::move(read.value());
  } else {
    // Planning goes on with an empty package list, so an applied list can still be used although
    // the error is reported.
    plan.errors += "cannot read " + packageListPath.string() + ": " + read.error();
  }

  plan.list = packageList;
  plan.appliedTimestamp = packageList.timestamp;
  const fs::path appliedPath = GetDownloadDataPath(std::string(kVersionListFileName));
  std::error_code statError;
  const bool appliedExists = fs::exists(appliedPath, statError);
  if (statError) plan.warnings.push_back("Ignoring " + appliedPath.string() + ": " + statError.message());
  if (appliedExists) {
    auto applied = ReadVersionListFile(appliedPath);
    if (!applied) {
      plan.warnings.push_back("Ignoring " + appliedPath.string() + ": " + applied.error());
    } else if (applied->timestamp > packageList.timestamp) {
      // The applied list is written only once its manifests are all there; one that misses some
      // was damaged since. Its timestamp still refuses older lists, and the next check fetches
      // the list again to repair it.
      plan.appliedTimestamp = applied->timestamp;
      bool complete = true;
      // Once one manifest is missing, the && skips checking the rest, which could mean hashing
      // them.
      for (const auto& build : applied->data) complete = complete && HasManifest(build);
      if (complete)
        plan.list = std::move(applied.value());
      else
        plan.warnings.push_back("The applied version list misses manifests; using the app package's version data.");
    }
  }
  const fs::path completePath = GetDownloadDataPath(std::string(kCompleteListFileName));
  if (fs::exists(completePath, statError)) {
    if (auto complete = ReadVersionListFile(completePath))
      plan.completeList = std::move(complete.value());
    else
      plan.warnings.push_back("Ignoring " + completePath.string() + ": " + complete.error());
  }
  // An applied list that lost manifests falls back to the last complete version while that one's
  // manifests are all there (and it is newer than the package's).
  if (plan.list == packageList && plan.appliedTimestamp > packageList.timestamp && plan.completeList &&
      plan.completeList->timestamp > packageList.timestamp &&
      std::all_of(plan.completeList->data.begin(), plan.completeList->data.end(),
                  [this](const BuildVersion& build) { return HasManifest(build); })) {
    plan.list = *plan.completeList;
    plan.warnings.push_back("Using the last complete version data instead (list " +
                            std::to_string(plan.list.timestamp) + ").");
  }
  for (const auto& build : plan.list.data) plan.manifests.push_back(RequestFor(build, packageList));
  plan.packageOffline = packageList.offlineMode;
  // Moved last, because the requests and the offline flag above still read it.
  plan.packageList = std::move(packageList);
  return plan;
}

// Adopts the plan even when there are errors, so what could be read remains usable. The errors of
// the lists and of the manifests are joined into one status.
Status VersionManager::CompleteLocalVersionData(LocalVersionPlan plan, const std::string& manifestErrors) {
  for (const auto& warning : plan.warnings) LogWarning(warning);
  versionList_ = std::move(plan.list);
  appliedTimestamp_ = plan.appliedTimestamp;
  packageList_ = std::move(plan.packageList);
  completeList_ = std::move(plan.completeList);
  runningFallback_ = false;
  // Either the settings or the package's own list can put the manager offline.
  offlineMode_ = settings_.offline || plan.packageOffline;
  std::string errors = std::move(plan.errors);
  if (!manifestErrors.empty()) errors += (errors.empty() ? "" : "; ") + manifestErrors;
  return errors.empty() ? Status::Ok() : Status::Failure(errors);
}

// Does in one blocking call what InitializeVersions spreads over a worker and later frames.
// Leftovers and old manifests go first, and a build that fails does not keep the others from
// loading.
Status VersionManager::LoadLocalVersionData() {
  RemoveLeftovers();
  ClearManifests();
  LocalVersionPlan plan = PlanLocalVersionData();
  std::string manifestErrors;
  for (auto& request : plan.manifests) {
    PrepareRequest(request);
    auto loaded = request.Read();
    if (loaded) {
      InstallManifest(std::move(loaded.value()));
      RegisterAliases(request.build, 0, std::numeric_limits<std::size_t>::max());
    } else
      manifestErrors += (manifestErrors.empty() ? "" : "; ") + loaded.error();
  }
  return CompleteLocalVersionData(std::move(plan), manifestErrors);
}

std::shared_ptr<InitializeVersions> VersionManager::InitializeAsync() {
  auto operation = std::make_shared<InitializeVersions>(*this);
  lastInitialization_ = operation;
  StartOperation(operation);
  return operation;
}

// Null once the operation is done, or when nobody holds it any more.
std::shared_ptr<InitializeVersions> VersionManager::runningInitialization() const {
  auto operation = lastInitialization_.lock();
  return operation && !operation->isDone() ? operation : nullptr;
}

std::shared_ptr<GetDownloadSize> VersionManager::GetDownloadSizeAsync(std::vector<std::string> assetNames) {
  auto operation = std::make_shared<GetDownloadSize>(*this, std::move(assetNames));
  StartOperation(operation);
  return operation;
}

std::shared_ptr<DownloadFiles> VersionManager::DownloadAsync(std::vector<DownloadInfo> files) {
  auto operation =
      std::make_shared<DownloadFiles>(std::move(files), *downloads_, downloadFilesHandlerFactory, settings_.webPlayer);
  StartOperation(operation);
  return operation;
}

// Names that could lead outside the download folder are logged and left out; the remaining files
// are still cleared.
std::shared_ptr<ClearFiles> VersionManager::ClearAsync(const std::vector<std::string>& files) {
  std::vector<fs::path> paths;
  for (const auto& file : files) {
    if (const std::string why = UnsafeNameReason(file); !why.empty())
      LogError("Not cleared: " + why);
    else
      paths.push_back(GetDownloadDataPath(file));
  }
  auto operation = std::make_shared<ClearFiles>(std::move(paths));
  StartOperation(operation);
  return operation;
}

// Gathers the names still needed and clears every other file found below the download folder. When
// clearing is skipped, the caller still gets an operation to wait for, with nothing in it.
std::shared_ptr<ClearFiles> VersionManager::ClearHistoryAsync() {
  // A fallback run's version data is not the applied list's: what it does not name is in use.
  if (runningFallback_) {
    LogWarning("Clearing skipped: this run uses the last complete version.");
    return ClearAsync({});
  }
  // Files being downloaded belong to a version that is not the device's yet.
  if (downloads_->isDownloading()) {
    LogWarning("Clearing skipped: downloads are running.");
    return ClearAsync({});
  }
  std::set<std::string> kept;
  // The partial file is kept too, so that an interrupted download can be resumed.
  auto keep = [&](const std::string& file) {  // with the partial file of its download
    kept.insert(file);
    kept.insert(DownloadTransfer::TempPathOf(file));
  };
  keep(std::string(kVersionListFileName));
  keep(std::string(kVersionListFileName) + ".sig");
  keep(std::string(kCompleteListFileName));
  for (const auto& file : CompleteVersionFiles()) keep(file);
  // The manifest files come from the list and the bundles from the loaded manifests, so both are
  // needed to cover the running version.
  for (const auto& build : versionList_.data) keep(build.file);
  for (const auto& [name, loaded] : manifests_)
    for (const auto& bundle : loaded.manifest.bundles()) keep(bundle.NameWithHash());
  std::vector<std::string> cleared;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(settings_.downloadDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    // Compared by path relative to the folder with forward slashes: a file "a" in a subfolder
    // "sub" is looked up as "sub/a" and is not spared by a kept "a".
    std::string name = fs::relative(it->path(), settings_.downloadDir, ec).generic_string();
    if (!kept.count(name)) cleared.push_back(std::move(name));
  }
  // Directory iteration has no fixed order; sorting makes the order of clearing repeatable.
  std::sort(cleared.begin(), cleared.end());
  return ClearAsync(cleared);
}

void VersionManager::StartOperation(const std::shared_ptr<Operation>& operation) { operations_->Start(operation); }

// Only informational messages depend on logEnabled; warnings and errors are written regardless.
void VersionManager::Log(const std::string& message) const {
  if (logEnabled) Write(LogLevel::Info, message);
}
void VersionManager::LogWarning(const std::string& message) const { Write(LogLevel::Warning, message); }
void VersionManager::LogError(const std::string& message) const { Write(LogLevel::Error, message); }

// A sink, when set, replaces the output to stderr entirely.
void VersionManager::Write(LogLevel level, const std::string& message) const {
  if (logSink_) {
    logSink_(level, message);
    return;
  }
  // Indexed by the value of LogLevel, so the names must stay in the order of that enum.
  static const char* kLevels[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[versions %s] %s\n", kLevels[static_cast<int>(level)], message.c_str());
}

// True the first time a text is given and false for repeats, so a caller can act once per text.
bool VersionManager::FirstTime(const std::string& what) {
  for (const auto& given : onceGiven_)
    if (given == what) return false;
  onceGiven_.push_back(what);
  return true;
}

}  // namespace versioning
