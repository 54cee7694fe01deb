#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Expected.h"
#include "versioning/dialog/Dialogs.h"
#include "versioning/download/DownloadManager.h"
#include "versioning/format/BundleFileCheck.h"
#include "versioning/format/ManifestBundle.h"
#include "versioning/format/VersionList.h"
#include "versioning/manager/AssetAliases.h"
#include "versioning/manager/LoadManifests.h"
#include "versioning/manager/LoadedManifest.h"
#include "versioning/manager/PumpPass.h"
#include "versioning/manager/VerifyMode.h"
#include "versioning/manager/VersionSettings.h"
#include "versioning/ops/ClearFiles.h"
#include "versioning/ops/DownloadFiles.h"
#include "versioning/ops/OperationQueue.h"

namespace versioning {

class InitializeVersions;
class GetDownloadSize;
class AssetLoading;

// The asset-bundle version manager: the device's version data (the app package's and the
// download folder's "versions.json" and the manifests they name), download addresses, the
// download manager, the running operations with the per-frame pump, and the dialogs.
// Main thread only (the download workers aside). One manager is current at a time, from its
// construction to its destruction.
class VersionManager {
 public:
  enum class LogLevel { Info, Warning, Error };
  using LogSink = std::function<void(LogLevel, const std::string&)>;
  using Busy = std::function<bool()>;

  explicit VersionManager(VersionSettings settings);
  ~VersionManager();
  VersionManager(const VersionManager&) = delete;
  VersionManager& operator=(const VersionManager&) = delete;

  static VersionManager& Current();
  static bool HasCurrent();

  const VersionSettings& settings() const { return settings_; }
  DownloadManager& downloads() { return *downloads_; }
  Dialogs& dialogs() { return dialogs_; }
  // Which bundle files have passed their content hash and are still unchanged; kept across runs
  // in the temporary cache and shared with the loading side.
  const std::shared_ptr<BundleFileCheck>& fileChecks() const { return fileChecks_; }

  // Modes.
  VerifyMode verifyMode() const { return verifyMode_; }
  void set_verifyMode(VerifyMode mode) { verifyMode_ = mode; }
  bool offlineMode() const { return offlineMode_; }
  void set_offlineMode(bool offline) { offlineMode_ = offline; }
  bool simulationMode() const { return settings_.simulation; }
  bool webPlayer() const { return settings_.webPlayer; }

  // Addresses and places. The download address of a file is the base address, the platform
  // folder, "/" and the file name, unless the per-file hook gives a non-empty address.
  const std::string& downloadURL() const { return downloadURL_; }
  void set_downloadURL(std::string url) { downloadURL_ = std::move(url); }
  std::function<std::string(const std::string& file)> customDownloadURL;
  std::string GetDownloadURL(const std::string& file) const;
  std::filesystem::path GetDownloadDataPath(const std::string& file) const;
  std::filesystem::path GetPackagePath(const std::string& file) const;
  // A path in the temporary cache; its folder is created when missing.
  std::filesystem::path GetTemporaryPath(const std::string& file) const;
  // Present and valid in the download folder: exactly `size` bytes and, in Hash mode, `hash`
  // (hashed once while the file stays unchanged, see `fileChecks`).
  bool IsDownloaded(const std::string& file, int64_t size, const std::string& hash) const;
  // The same without reading the file: Unchecked when only hashing it could tell (Hash mode,
  // a file of the right size that the bundle file check does not trust yet).
  enum class Presence { Absent, Present, Unchecked };
  Presence DownloadPresence(const std::string& file, int64_t size, const std::string& hash) const;
  // Where a bundle is loaded from: its file in the download folder when downloaded and valid,
  // its file in the app package when the package holds it, otherwise its download address. A
  // downloaded file that still needs its hash checked counts as there: the load checks it on
  // an asset worker (and removes it when damaged), so no frame waits for the hashing.
  std::string GetBundleLocation(const ManifestBundle& bundle) const;
  // A file refused at load (damaged: wrong size or content hash) is removed when it lies in the
  // download folder, so that it counts as not downloaded and the next check fetches it again.
  void DiscardDamagedDownload(const std::filesystem::path& file);

  // Version data.
  const VersionList& versionList() const { return versionList_; }
  int64_t timestamp() const { return versionList_.timestamp; }
  // The timestamp of the newest list ever applied to the download folder (or of the package's
  // list): a server list older than this is refused, so that an old signed list cannot be
  // replayed. Above timestamp() only while the applied list misses manifests.
  int64_t appliedTimestamp() const { return appliedTimestamp_; }
  const std::map<std::string, LoadedManifest>& manifests() const { return manifests_; }
  // Build names of the loaded manifests in the order they were first installed.
  const std::vector<std::string>& manifestOrder() const { return buildOrder_; }
  const LoadedManifest* FindManifest(const std::string& build) const;
  // Short names of assets, registered as manifests are loaded.
  AssetAliases& aliases() { return aliases_; }
  // Reads a manifest (checked against the size and hash of its list entry) and makes it the
  // build's current manifest; its asset paths go through the alias hook installed now.
  engine::Status LoadManifest(const BuildVersion& build, const std::filesystem::path& file);
  // The same for several builds, read and parsed on a worker thread (see LoadManifests).
  std::shared_ptr<LoadManifests> LoadManifestsAsync(std::vector<ManifestRequest> requests);
  // Lets the worker decide what to read first (the planner must not touch the manager's state).
  std::shared_ptr<LoadManifests> LoadManifestsAsync(LoadManifests::Planner plan);
  // Whether manifests are being loaded: what reads the version data waits for them.
  bool manifestsLoading() const;
  // Gives a request the file checks and the cache place of this manager (any thread).
  void PrepareRequest(ManifestRequest& request) const;
  // Makes a read manifest the build's current one (main thread).
  void InstallManifest(LoadedManifest loaded);
  // Passes the paths of up to `count` assets of the build's manifest, from index `from`, through
  // the alias hook (main thread: the hook is the components'); returns the index after them.
  std::size_t RegisterAliases(const std::string& build, std::size_t from, std::size_t count);
  // The version texts of the loaded manifests, in build order, joined by ", ".
  std::string manifestsVersion() const;
  // Reads the local version data (see InitializeVersions) at once; the operation does the same
  // with the manifests read on a worker.
  engine::Status LoadLocalVersionData();
  // The two halves: which lists apply and which manifests to read for them (the version lists
  // are small and read here), then taking the result in once the manifests are loaded.
  struct LocalVersionPlan {
    VersionList list;
    bool packageOffline = false;
    std::vector<ManifestRequest> manifests;
    std::int64_t appliedTimestamp = 0;
    VersionList packageList;
    std::optional<VersionList> completeList;
    std::string errors;  // "; "-separated
    std::vector<std::string> warnings;
  };
  void ClearManifests();
  // Reads files and settings only, so that a worker may run it.
  LocalVersionPlan PlanLocalVersionData() const;
  engine::Status CompleteLocalVersionData(LocalVersionPlan plan, const std::string& manifestErrors);
  // Makes a fetched list the device's list, all or nothing: the manifests it names are read
  // on a worker (from the download folder, or from the app package under the same name), and
  // only when every one is valid is `listText` written to the download folder's
  // "versions.json" (atomically) and are they installed. On failure nothing changes.
  std::shared_ptr<LoadManifests> ApplyVersionListAsync(VersionList list, std::string listText);
  // Whether the manifest of a list entry is in the download folder with its size and hash
  // (manifests decide what is loaded: always checked by hash).
  bool HasManifest(const BuildVersion& build) const;
  // Removes what killed runs left: files written under a temporary name of another process.
  void RemoveLeftovers() const;

  // The last complete version: the newest version whose content (list, manifests and every
  // bundle) has been wholly on the device, kept as the fallback for a run that cannot get a
  // missing bundle of a newer one. Recorded in the download folder ("versions.complete.json");
  // while it is the fallback, clearing keeps its files. Without a record, the app package's
  // own version is the fallback.
  static constexpr std::string_view kCompleteListFileName = "versions.complete.json";
  // Whether every manifest of the device's list is loaded and every bundle they name lies in
  // the download folder (hash checks aside: the load checks those) or in the app package.
  bool IsContentComplete() const;
  // Records the device's version as the last complete one when its content is complete.
  engine::Status RecordCompleteVersion();
  // The fallback's timestamp (the app package's when no complete version is recorded).
  std::int64_t completeTimestamp() const;
  // Whether a missing bundle could be fetched: not offline, and a content address (or the
  // per-file hook) to fetch it from.
  bool CanFetchContent() const;
  // Makes this run use the last complete version as a whole (its list and manifests; the
  // applied list on disk stays, so that the next run with a network goes on with the newer
  // one). Nothing changes when the device's version is that one or its manifests cannot be read.
  engine::Status UseCompleteVersion();
  // The same with the newest complete version older than `timestamp`: the recorded one when it
  // is older, else the app package's own (for a run that must avoid a version that crashed).
  engine::Status UseCompleteVersionBefore(std::int64_t timestamp);
  // At the end of an update run: when the device's version is incomplete and nothing missing
  // can be fetched, falls back to the last complete version and says so in the log.
  void FallBackWhenStranded();

  // Operations, started at once and advanced by the pump.
  std::shared_ptr<InitializeVersions> InitializeAsync();
  // The initialisation that is still running, if any (to wait for it instead of starting another).
  std::shared_ptr<InitializeVersions> runningInitialization() const;
  // Sizes the bundles of the named assets (all bundles of every loaded manifest when empty)
  // that are neither in the download folder nor in the app package.
  std::shared_ptr<GetDownloadSize> GetDownloadSizeAsync(std::vector<std::string> assetNames = {});
  std::shared_ptr<DownloadFiles> DownloadAsync(std::vector<DownloadInfo> files);
  // Removes the named files of the download folder (names that would leave it are skipped
  // with an error line).
  std::shared_ptr<ClearFiles> ClearAsync(const std::vector<std::string>& files);
  // Removes what the device's version data no longer names from the download folder: files of
  // earlier versions and their partial downloads. Clears nothing while downloads run.
  std::shared_ptr<ClearFiles> ClearHistoryAsync();
  void StartOperation(const std::shared_ptr<Operation>& operation);
  // Makes the handler of each download-files operation (installed by the resource layer).
  DownloadFiles::HandlerFactory downloadFilesHandlerFactory;

  // The per-frame pump, in this order, each pass stopping once `busy` is true.
  PumpPass& loads() { return loads_; }
  PumpPass& asyncTasks() { return asyncTasks_; }
  OperationQueue& operations() { return *operations_; }
  void UpdateLoads(const Busy& busy) { loads_.Update(busy); }
  void UpdateOperations(const Busy& busy) { operations_->Update(busy); }
  void UpdateAsyncTasks(const Busy& busy) { asyncTasks_.Update(busy); }

  // Shutdown.
  void ClearLoads() { loads_.Clear(); }
  void ClearOperations() { operations_->Clear(); }
  void ClearAsyncTasks() { asyncTasks_.Clear(); }
  void CloseAllDialogs() { dialogs_.CloseAll(); }

  // The manager's log. Information lines are written only while `logEnabled` (on by default).
  bool logEnabled = true;
  void SetLogSink(LogSink sink) { logSink_ = std::move(sink); }
  void Log(const std::string& message) const;
  void LogWarning(const std::string& message) const;
  void LogError(const std::string& message) const;
  // True the first time it is asked in this manager's life: for warnings given once per run.
  bool FirstTime(const std::string& what);

 private:
  void Write(LogLevel level, const std::string& message) const;
  engine::Status CommitVersionList(const VersionList& list, const std::string& listText);
  ManifestRequest RequestFor(const BuildVersion& build, const VersionList& packageList) const;
  // Files of the fallback version (its manifests and their bundles) that clearing must keep.
  std::vector<std::string> CompleteVersionFiles() const;
  // The fallback: the recorded complete version, or the app package's when that is newer.
  const VersionList& CompleteList() const;
  engine::Status UseVersion(const VersionList& list);

  VersionSettings settings_;
  std::unique_ptr<DownloadManager> downloads_;
  std::shared_ptr<BundleFileCheck> fileChecks_;
  AssetAliases aliases_{*this};
  std::shared_ptr<OperationQueue> operations_;
  PumpPass loads_;
  PumpPass asyncTasks_;
  Dialogs dialogs_;
  VerifyMode verifyMode_ = VerifyMode::Size;
  bool offlineMode_ = false;
  std::string downloadURL_;
  VersionList versionList_;
  int64_t appliedTimestamp_ = 0;
  VersionList packageList_;                   // the app package's own list
  std::optional<VersionList> completeList_;   // the recorded last complete version
  bool runningFallback_ = false;              // this run uses a fallback, not the applied list
  std::map<std::string, LoadedManifest> manifests_;
  std::vector<std::string> buildOrder_;
  std::vector<std::weak_ptr<LoadManifests>> manifestLoads_;
  std::weak_ptr<InitializeVersions> lastInitialization_;
  LogSink logSink_;
  std::vector<std::string> onceGiven_;
  VersionManager* previous_ = nullptr;

 public:
  // The loading side (loadables, their pump lists, asset lookups; versioning/loading), made on
  // first use. Declared last so that it goes first, while the rest of the manager still exists.
  std::shared_ptr<AssetLoading> loading;
};

}  // namespace versioning
