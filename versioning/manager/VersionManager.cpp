#include "versioning/manager/VersionManager.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "versioning/download/DownloadTransfer.h"
#include "versioning/download/KillPoint.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/SafeName.h"
#include "versioning/manager/GetDownloadSize.h"
#include "versioning/manager/InitializeVersions.h"

using engine::Status;

namespace fs = std::filesystem;

namespace versioning {

namespace {

VersionManager* current = nullptr;

}  // namespace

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
  downloads_->SetArrivalCheck([checks = fileChecks_](const DownloadInfo& info) {
    checks->Trust(info.savePath, info.size, info.hash);
  });
}

VersionManager::~VersionManager() {
  operations_->Clear();
  dialogs_.CloseAll();
  fileChecks_->Save();
  if (current == this) current = previous_;
}

VersionManager& VersionManager::Current() {
  if (!current) throw std::logic_error("no version manager");
  return *current;
}

bool VersionManager::HasCurrent() { return current != nullptr; }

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

bool VersionManager::IsDownloaded(const std::string& file, int64_t size, const std::string& hash) const {
  if (!IsSafeName(file)) return false;
  if (verifyMode_ != VerifyMode::Hash) return FileMatches(GetDownloadDataPath(file), size, {});
  return fileChecks_->Verify(GetDownloadDataPath(file), size, hash).ok();
}

std::string VersionManager::GetBundleLocation(const ManifestBundle& bundle) const {
  const std::string file = bundle.NameWithHash();
  if (IsDownloaded(file, bundle.size, bundle.hash)) return GetDownloadDataPath(file).string();
  if (FileMatches(GetPackagePath(file), bundle.size, {})) return GetPackagePath(file).string();
  return GetDownloadURL(file);
}

void VersionManager::DiscardDamagedDownload(const fs::path& file) {
  if (file.empty() || file.lexically_normal().parent_path() != settings_.downloadDir.lexically_normal()) return;
  std::error_code ec;
  if (!fs::remove(file, ec)) return;
  LogWarning("Removed the damaged " + file.filename().string() + "; it is downloaded again.");
}

const LoadedManifest* VersionManager::FindManifest(const std::string& build) const {
  auto found = manifests_.find(build);
  return found == manifests_.end() ? nullptr : &found->second;
}

Status VersionManager::LoadManifest(const BuildVersion& build, const fs::path& file) {
  // Manifests name what gets downloaded and loaded: always checked by hash.
  if (!FileMatches(file, build.size, build.hash))
    return Status::Failure("manifest " + file.string() + " does not match its entry in the version list");
  auto manifest = ReadManifestFile(file);
  if (!manifest) return Status::Failure(manifest.error());
  InstallManifest(build, std::move(manifest.value()), file);
  return Status::Ok();
}

void VersionManager::InstallManifest(const BuildVersion& build, Manifest manifest, const fs::path& file) {
  if (!manifests_.count(build.name)) buildOrder_.push_back(build.name);
  LoadedManifest& loaded = manifests_[build.name] = LoadedManifest{build, std::move(manifest), file};
  for (const auto& asset : loaded.manifest.assets) aliases_.Register(asset.path);
}

bool VersionManager::HasManifest(const BuildVersion& build) const {
  return IsSafeName(build.file) && FileMatches(GetDownloadDataPath(build.file), build.size, build.hash);
}

Status VersionManager::ApplyVersionList(const VersionList& list, std::string_view listText) {
  // Everything is read before anything changes: a list applies whole or not at all.
  std::vector<LoadedManifest> staged;
  for (const auto& build : list.data) {
    fs::path file = GetDownloadDataPath(build.file);
    if (!HasManifest(build)) file = GetPackagePath(build.file);
    if (!IsSafeName(build.file) || !FileMatches(file, build.size, build.hash))
      return Status::Failure("the manifest " + build.file + " of build " + build.name + " is missing or damaged");
    auto manifest = ReadManifestFile(file);
    if (!manifest) return Status::Failure(manifest.error());
    staged.push_back(LoadedManifest{build, std::move(manifest.value()), file});
  }
  const fs::path listPath = GetDownloadDataPath(std::string(kVersionListFileName));
  const fs::path temporary = engine::TemporaryPathFor(listPath);
  if (Status written = engine::WriteFileAtomically(temporary, listText); !written) return written;
  KillPoint("versions-before-move");
  if (Status moved = engine::MoveIntoPlace(temporary, listPath); !moved) return moved;
  KillPoint("versions-moved");
  for (auto& loaded : staged) InstallManifest(loaded.build, std::move(loaded.manifest), loaded.path);
  versionList_ = list;
  appliedTimestamp_ = std::max(appliedTimestamp_, list.timestamp);
  return Status::Ok();
}

std::string VersionManager::manifestsVersion() const {
  std::string text;
  for (const auto& name : buildOrder_) {
    auto found = manifests_.find(name);
    if (found == manifests_.end()) continue;
    if (!text.empty()) text += ", ";
    text += found->second.manifest.version;
  }
  return text;
}

bool VersionManager::LoadBuild(const BuildVersion& build, const VersionList& packageList, std::string& errors) {
  std::vector<std::pair<BuildVersion, fs::path>> candidates = {{build, GetDownloadDataPath(build.file)},
                                                               {build, GetPackagePath(build.file)}};
  if (const BuildVersion* packaged = packageList.FindBuild(build.name); packaged && !(*packaged == build))
    candidates.emplace_back(*packaged, GetPackagePath(packaged->file));
  for (const auto& [entry, path] : candidates)
    if (FileMatches(path, entry.size, entry.hash) && LoadManifest(entry, path)) return true;
  errors += "no valid manifest for build " + build.name + " (" + build.file + "); ";
  return false;
}

void VersionManager::RemoveLeftovers() const {
  const std::string own = ".tmp" + std::to_string(::getpid());
  for (const fs::path& folder : {settings_.downloadDir, settings_.temporaryDir}) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const auto at = name.rfind(".tmp");
      if (at == std::string::npos || at + 4 == name.size() || name.compare(at, std::string::npos, own) == 0) continue;
      if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + 4), name.end(), ::isdigit)) continue;
      std::error_code ignored;
      if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
  }
}

Status VersionManager::LoadLocalVersionData() {
  RemoveLeftovers();
  manifests_.clear();
  buildOrder_.clear();
  std::string errors;

  VersionList packageList;
  const fs::path packageListPath = GetPackagePath(std::string(kVersionListFileName));
  if (auto read = ReadVersionListFile(packageListPath)) {
    packageList = std::move(read.value());
  } else {
    errors += "cannot read " + packageListPath.string() + ": " + read.error() + "; ";
  }

  VersionList list = packageList;
  appliedTimestamp_ = packageList.timestamp;
  const fs::path appliedPath = GetDownloadDataPath(std::string(kVersionListFileName));
  if (fs::exists(appliedPath)) {
    auto applied = ReadVersionListFile(appliedPath);
    if (!applied) {
      LogWarning("Ignoring " + appliedPath.string() + ": " + applied.error());
    } else if (applied->timestamp > packageList.timestamp) {
      // The applied list is written only once its manifests are all there; one that misses some
      // was damaged since. Its timestamp still refuses older lists, and the next check fetches
      // the list again to repair it.
      appliedTimestamp_ = applied->timestamp;
      bool complete = true;
      for (const auto& build : applied->data) complete = complete && HasManifest(build);
      if (complete)
        list = std::move(applied.value());
      else
        LogWarning("The applied version list misses manifests; using the app package's version data.");
    }
  }

  for (const auto& build : list.data) LoadBuild(build, packageList, errors);
  versionList_ = std::move(list);
  offlineMode_ = settings_.offline || packageList.offlineMode;
  if (!errors.empty()) {
    errors.resize(errors.size() - 2);
    return Status::Failure(errors);
  }
  return Status::Ok();
}

std::shared_ptr<InitializeVersions> VersionManager::InitializeAsync() {
  auto operation = std::make_shared<InitializeVersions>(*this);
  StartOperation(operation);
  return operation;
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

std::shared_ptr<ClearFiles> VersionManager::ClearHistoryAsync() {
  // Files being downloaded belong to a version that is not the device's yet.
  if (downloads_->isDownloading()) {
    LogWarning("Clearing skipped: downloads are running.");
    return ClearAsync({});
  }
  std::set<std::string> kept;
  auto keep = [&](const std::string& file) {  // with the partial file of its download
    kept.insert(file);
    kept.insert(DownloadTransfer::TempPathOf(file));
  };
  keep(std::string(kVersionListFileName));
  keep(std::string(kVersionListFileName) + ".sig");
  for (const auto& build : versionList_.data) keep(build.file);
  for (const auto& [name, loaded] : manifests_)
    for (const auto& bundle : loaded.manifest.bundles) keep(bundle.NameWithHash());
  std::vector<std::string> cleared;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(settings_.downloadDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec)) continue;
    std::string name = fs::relative(it->path(), settings_.downloadDir, ec).generic_string();
    if (!kept.count(name)) cleared.push_back(std::move(name));
  }
  std::sort(cleared.begin(), cleared.end());
  return ClearAsync(cleared);
}

void VersionManager::StartOperation(const std::shared_ptr<Operation>& operation) { operations_->Start(operation); }

void VersionManager::Log(const std::string& message) const {
  if (logEnabled) Write(LogLevel::Info, message);
}
void VersionManager::LogWarning(const std::string& message) const { Write(LogLevel::Warning, message); }
void VersionManager::LogError(const std::string& message) const { Write(LogLevel::Error, message); }

void VersionManager::Write(LogLevel level, const std::string& message) const {
  if (logSink_) {
    logSink_(level, message);
    return;
  }
  static const char* kLevels[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[versions %s] %s\n", kLevels[static_cast<int>(level)], message.c_str());
}

bool VersionManager::FirstTime(const std::string& what) {
  for (const auto& given : onceGiven_)
    if (given == what) return false;
  onceGiven_.push_back(what);
  return true;
}

void InitializeVersions::OnStart() {
  const Status loaded = manager_.LoadLocalVersionData();
  Finish(loaded ? std::string() : loaded.error());
}

void GetDownloadSize::OnStart() {
  files_.clear();
  downloadSize_ = 0;
  bool overflow = false;
  std::vector<std::string> seen;
  auto consider = [&](const ManifestBundle& bundle) {
    const std::string file = bundle.NameWithHash();
    for (const auto& s : seen)
      if (s == file) return;
    seen.push_back(file);
    if (!IsSafeName(file)) return;  // the manifest reader rejects these already
    if (manager_.IsDownloaded(file, bundle.size, bundle.hash)) return;
    if (FileMatches(manager_.GetPackagePath(file), bundle.size, {})) return;
    DownloadInfo info;
    info.bundle = bundle.name;
    info.url = manager_.GetDownloadURL(file);
    info.savePath = manager_.GetDownloadDataPath(file).string();
    info.size = bundle.size;
    info.hash = bundle.hash;  // bundles are always verified by hash
    // Not present and valid: whatever lies under its name is fetched again in full.
    if (__builtin_add_overflow(downloadSize_, info.size, &downloadSize_)) overflow = true;
    files_.push_back(std::move(info));
  };
  for (const auto& [name, loaded] : manager_.manifests()) {
    const Manifest& manifest = loaded.manifest;
    if (assetNames_.empty()) {
      for (const auto& bundle : manifest.bundles) consider(bundle);
      continue;
    }
    for (const auto& asset : manifest.assets) {
      bool wanted = false;
      for (const auto& wantedName : assetNames_) wanted = wanted || asset.path == wantedName;
      if (!wanted) continue;
      consider(manifest.bundles[static_cast<size_t>(asset.bundle)]);
      for (int32_t dep : asset.deps) consider(manifest.bundles[static_cast<size_t>(dep)]);
    }
  }
  if (overflow) {
    files_.clear();
    downloadSize_ = 0;
    Finish("the bundle sizes of the manifests add up to more than a 64-bit count");
    return;
  }
  Finish();
}

std::shared_ptr<DownloadFiles> GetDownloadSize::DownloadAsync() { return manager_.DownloadAsync(files_); }

}  // namespace versioning
