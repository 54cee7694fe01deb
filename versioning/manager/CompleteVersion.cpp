// The version manager's last complete version: recorded when the device's content is wholly
// there, kept from clearing while it is the fallback, and run as a whole when a newer version
// misses bundles that cannot be fetched.

#include <limits>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/SafeName.h"
#include "versioning/manager/VersionManager.h"

using engine::Status;

namespace fs = std::filesystem;

namespace versioning {

namespace {

// Names the running version for messages, such as "content 1.2 (list 50)", or "content (list 50)"
// while the loaded manifests give no version.
std::string Describe(const VersionManager& versions) {
  const std::string version = versions.manifestsVersion();
  return (version.empty() ? std::string("content") : "content " + version) + " (list " +
         std::to_string(versions.timestamp()) + ")";
}

}  // namespace

// Every build of the list must have been loaded from the very file the list names, and every
// bundle of it must lie in the download folder or the package with the right size. An empty list
// counts as incomplete, so a failed start is not recorded as a complete version.
bool VersionManager::IsContentComplete() const {
  if (versionList_.data.empty()) return false;
  for (const auto& build : versionList_.data) {
    const LoadedManifest* loaded = FindManifest(build.name);
    // A build whose own manifest is missing runs on the package's: not this version's content.
    if (!loaded || loaded->build.file != build.file) return false;
    for (const auto& bundle : loaded->manifest.bundles()) {
      const std::string file = bundle.NameWithHash();
      // A download of the right size passes even while its hash is still unchecked; only an absent
      // one sends the search to the package.
      if (DownloadPresence(file, bundle.size, bundle.hash) != Presence::Absent) continue;
      if (!FileMatches(GetPackagePath(file), bundle.size, {})) return false;
    }
  }
  return true;
}

// Fails without touching the old record when content is missing. The new list goes to a temporary
// file first and is then moved, so an interrupted write leaves the previous record readable.
Status VersionManager::RecordCompleteVersion() {
  if (runningFallback_) return Status::Ok();  // the fallback is the record already
  if (!IsContentComplete()) return Status::Failure("the content of " + Describe(*this) + " is not complete");
  if (completeList_ && *completeList_ == versionList_) return Status::Ok();
  const fs::path record = GetDownloadDataPath(std::string(kCompleteListFileName));
  std::error_code ec;
  if (versionList_ == packageList_) {  // the package's own version is the fallback by nature
    fs::remove(record, ec);
    completeList_.reset();
    return Status::Ok();
  }
  fs::create_directories(record.parent_path(), ec);
  const bool durable = settings_.download.syncBeforeMove;
  FileLayer& files = downloads_->files();
  const fs::path temporary = engine::TemporaryPathFor(record);
  if (Status written = files.WriteWhole(temporary, SerializeVersionList(versionList_), durable); !written)
    return written;
  if (Status moved = files.MoveIntoPlace(temporary, record, durable); !moved) return moved;
  // Set only after the move succeeded, so memory does not claim a record that the disk lacks.
  completeList_ = versionList_;
  return Status::Ok();
}

// Returns a reference to a member, not a copy. On equal timestamps the package's list wins, as its
// files come with the app.
const VersionList& VersionManager::CompleteList() const {
  // A newer app package than the recorded version is complete and newer.
  return completeList_ && completeList_->timestamp > packageList_.timestamp ? *completeList_ : packageList_;
}

std::int64_t VersionManager::completeTimestamp() const { return CompleteList().timestamp; }

bool VersionManager::CanFetchContent() const {
  return !offlineMode_ && (!downloadURL_.empty() || static_cast<bool>(customDownloadURL));
}

// Names the files that clearing must spare for the fallback's sake. The result is empty when the
// record is the running version, whose files ClearHistoryAsync keeps anyway, or when the package's
// version is the fallback.
std::vector<std::string> VersionManager::CompleteVersionFiles() const {
  std::vector<std::string> files;
  // Comparing addresses asks which of the two lists CompleteList picked, not whether their
  // contents are equal.
  if (!completeList_ || *completeList_ == versionList_ || &CompleteList() != &*completeList_) return files;
  for (const auto& build : completeList_->data) {
    files.push_back(build.file);
    ManifestRequest request = RequestFor(build, packageList_);
    PrepareRequest(request);
    auto loaded = request.Read();
    if (!loaded) continue;
    for (const auto& bundle : loaded->manifest.bundles()) files.push_back(bundle.NameWithHash());
  }
  return files;
}

// Reads all manifests of the list before changing anything: if one cannot be read, the version in
// use stays as it was. Only then are the loaded manifests replaced and the run marked as a
// fallback.
Status VersionManager::UseVersion(const VersionList& list) {
  std::vector<LoadedManifest> read;
  for (const auto& build : list.data) {
    ManifestRequest request = RequestFor(build, packageList_);
    PrepareRequest(request);
    auto loaded = request.Read();
    if (!loaded) return Status::Failure(loaded.error());
    read.push_back(std::move(loaded.value()));
  }
  // Taken before ClearManifests, because the description is built from the loaded manifests.
  const std::string was = Describe(*this);
  ClearManifests();
  for (auto& loaded : read) {
    const std::string build = loaded.build.name;
    InstallManifest(std::move(loaded));
    RegisterAliases(build, 0, std::numeric_limits<std::size_t>::max());
  }
  versionList_ = list;
  runningFallback_ = true;
  LogWarning("Running the last complete " + Describe(*this) + " instead of " + was + " for this run.");
  return Status::Ok();
}

Status VersionManager::UseCompleteVersion() {
  if (IsContentComplete()) return Status::Ok();
  const VersionList& target = CompleteList();
  // The fallback is the incomplete version itself, so there is nothing else to switch to.
  if (target == versionList_) return Status::Failure("no other complete version than " + Describe(*this));
  return UseVersion(target);
}

Status VersionManager::UseCompleteVersionBefore(std::int64_t timestamp) {
  // Newest first: the recorded version and the package's own, each only when older.
  std::vector<const VersionList*> candidates;
  if (completeList_ && completeList_->timestamp < timestamp) candidates.push_back(&*completeList_);
  if (!packageList_.data.empty() && packageList_.timestamp < timestamp) {
    // With a record of 50 and a package of 55, both below the limit, the order becomes 55, 50;
    // with a package of 40 it is 50, 40. On a tie the record stays first.
    const bool newer = candidates.empty() || packageList_.timestamp > candidates.front()->timestamp;
    candidates.insert(newer ? candidates.begin() : candidates.end(), &packageList_);
  }
  Status problem = Status::Failure("no complete content version older than list " + std::to_string(timestamp));
  for (const VersionList* candidate : candidates) {
    // Already running this version: success, with nothing read again.
    if (*candidate == versionList_) return Status::Ok();
    // An unreadable candidate leaves the running version alone, so the next older one can be
    // tried; the last failure is what the caller gets.
    problem = UseVersion(*candidate);
    if (problem) return problem;
  }
  return problem;
}

// Switches only when content is missing and there is no way to fetch it. A failed switch is
// logged, and the incomplete version keeps running.
void VersionManager::FallBackWhenStranded() {
  if (IsContentComplete() || CanFetchContent()) return;
  LogWarning("The content of " + Describe(*this) +
             " is incomplete on the device and its missing bundles cannot be fetched (offline, or no content address).");
  if (Status fallback = UseCompleteVersion(); !fallback) LogError("No fallback: " + fallback.error());
}

}  // namespace versioning
