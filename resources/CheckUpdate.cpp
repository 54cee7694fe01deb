/*
 * Fetches the version list and its signature, decides whether the list is news to the device, and
 * gets it applied. OnStart queues the downloads, and OnUpdate polls them and calls ReadList once
 * both have ended. ReadList either finishes with `_changes` filled, for the caller to go on with
 * DownloadAsync, or starts the apply itself, and OnUpdate then waits for `applying_`. The parsed
 * list in `fetched_` and the temporary file at `_savePath` belong together, since ApplyFetched
 * needs both.
 */
#include "resources/CheckUpdate.h"

#include <filesystem>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/Signature.h"
#include "versioning/format/VersionList.h"
#include "versioning/manager/VersionManager.h"

namespace fs = std::filesystem;
using versioning::DownloadStatus;

namespace {

const std::string kListName(versioning::kVersionListFileName);
// Built from kListName, so it must stay below it: globals of one file are initialised in the order
// of their definition.
const std::string kSignatureName = kListName + std::string(versioning::kSignatureSuffix);

void RemoveFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw, and a file that is already gone is no problem for the
  // callers.
  fs::remove(path, ec);
}

// A missing download counts as ended: without a public key no signature is fetched.
bool Ended(const std::shared_ptr<versioning::Download>& download) {
  return !download || versioning::IsFinished(download->status());
}

// An empty result means "not failed", so a failed download without an error text is given one
// here; otherwise it would pass for a success. A canceled download counts as failed.
std::string FailureOf(const std::shared_ptr<versioning::Download>& download) {
  if (!download) return {};
  const DownloadStatus status = download->status();
  if (status != DownloadStatus::Failed && status != DownloadStatus::Canceled) return {};
  std::string error = download->error();
  return error.empty() ? "Download of " + download->url() + " failed." : error;
}

}  // namespace

CheckUpdate::CheckUpdate(versioning::VersionManager& versions, std::string url, std::string hash)
    : url(std::move(url)), hash(std::move(hash)), versions_(versions) {}

std::shared_ptr<CheckUpdate> CheckUpdate::CheckUpdateAsync(versioning::VersionManager& versions, const std::string& url,
                                                           const std::string& hash) {
  // The check has to be owned by a shared_ptr, because BindApply calls shared_from_this.
  auto check = std::make_shared<CheckUpdate>(versions, url, hash);
  versions.StartOperation(check);
  return check;
}

void CheckUpdate::OnStart() {
  // Offline and in the web player the check ends at once, with no changes and no download.
  if (versions_.offlineMode() || versions_.webPlayer()) {
    downloadSize_ = 0;
    Finish();
    return;
  }
  const versioning::VersionSettings& settings = versions_.settings();
  if (settings.signingPublicKey.empty() && !settings.allowUnsignedContent) {
    Finish("No public key is configured for the version list, and unsigned content is not allowed "
           "(allowUnsignedContent).");
    return;
  }
  if (url.empty()) url = versions_.GetDownloadURL(kListName);
  _savePath = versions_.GetTemporaryPath(kListName).string();
  signaturePath_ = versions_.GetTemporaryPath(kSignatureName).string();
  // Leftovers of an earlier check go first, so that they cannot be taken for what this one
  // fetches.
  RemoveFile(_savePath);
  RemoveFile(signaturePath_);

  versioning::DownloadInfo list;
  list.url = url;
  list.savePath = _savePath;
  list.hash = hash;
  // The list's size is not known beforehand, so a limit from the settings stands in for an exact
  // size.
  list.maxSize = settings.maxVersionListBytes;
  _download = versions_.downloads().DownloadAsync(list, false);

  if (settings.signingPublicKey.empty()) {
    if (versions_.FirstTime("unsigned version list"))
      versions_.LogWarning("No public key is configured: the version list is used without a signature check "
                           "(allowUnsignedContent).");
    // signatureDownload_ stays null, which Ended and FailureOf read as finished without failure.
    return;
  }
  versioning::DownloadInfo signature;
  // The signature is expected next to the list, so a caller who passes a different `url` needs
  // both files there.
  signature.url = url + std::string(versioning::kSignatureSuffix);
  signature.savePath = signaturePath_;
  signature.maxSize = settings.maxSignatureBytes;
  signatureDownload_ = versions_.downloads().DownloadAsync(signature, false);
}

void CheckUpdate::OnUpdate() {
  // Tested first because the downloads still count as ended during the apply; without this return
  // ReadList would run again on each update.
  if (applying_) {
    if (!applying_->isDone()) return;
    // Copied before the reset, which may free the operation that holds the text.
    const std::string error = applying_->error();
    applying_.reset();
    // An empty error is passed on without the prefix, or a successful apply would end with an
    // error text.
    Finish(error.empty() ? error : "Cannot apply the version list: " + error);
    return;
  }
  if (std::string error = FailureOf(_download); !error.empty()) {
    if (signatureDownload_) signatureDownload_->Cancel();
    RemoveFetched();
    Finish(error);
    return;
  }
  if (std::string error = FailureOf(signatureDownload_); !error.empty()) {
    RemoveFetched();
    Finish("Version list signature: " + error);
    return;
  }
  // The two downloads can finish in either order, and the list is not read until both are there.
  if (Ended(_download) && Ended(signatureDownload_)) ReadList();
}

void CheckUpdate::ReadList() {
  downloadSize_ = 0;
  const std::string& key = versions_.settings().signingPublicKey;
  if (!key.empty()) {
    // The signature is checked on the file before ReadVersionListFile parses it, so a list that
    // fails is not even read as one.
    if (auto verified = versioning::VerifyFile(_savePath, key, signaturePath_); !verified) {
      RemoveFetched();  // an unverified list is never applied
      Finish("The version list's signature does not verify: " + verified.error());
      return;
    }
  }
  auto list = versioning::ReadVersionListFile(_savePath);
  if (!list) {
    RemoveFetched();
    Finish("Cannot read the version list: " + list.error());
    return;
  }
  // With 100 as both the applied and the current timestamp, a list of 90 is refused with a
  // warning, one of 100 changes nothing, and one of 120 is taken up. The first two end the check
  // without an error and with no changes.
  if (list->timestamp < versions_.appliedTimestamp()) {
    versions_.LogWarning("Refusing a version list older than the device's (timestamp " +
                         std::to_string(list->timestamp) + " < " + std::to_string(versions_.appliedTimestamp()) + ").");
  } else if (list->timestamp > versions_.timestamp()) {
    fetched_ = std::move(list.value());
    for (const auto& entry : fetched_->data) {
      if (versions_.HasManifest(entry)) continue;
      _changes.push_back(entry);
      // Plain signed addition would be undefined on overflow; the builtin reports it and stores
      // the wrapped sum, hence the reset to 0.
      if (__builtin_add_overflow(downloadSize_, entry.size, &downloadSize_)) {
        _changes.clear();
        downloadSize_ = 0;
        Finish("The version list's sizes add up to more than a 64-bit count.");
        return;
      }
    }
    // Every manifest is here already (a run that ended before applying them): apply now, and
    // end the check with the outcome.
    if (_changes.empty() && ApplyFetched()) return;
  }
  Finish();
}

std::shared_ptr<versioning::DownloadFiles> CheckUpdate::DownloadAsync() {
  std::vector<versioning::DownloadInfo> files;
  for (const auto& entry : _changes) {
    versioning::DownloadInfo info;
    info.url = versions_.GetDownloadURL(entry.file);
    // Saved under the entry's file name in the download folder, not in the temporary place used
    // for the list.
    info.savePath = versions_.GetDownloadDataPath(entry.file).string();
    info.size = entry.size;
    // Manifests decide what gets downloaded and run: checked by hash whatever the verify mode.
    info.hash = entry.hash;
    files.push_back(std::move(info));
  }
  auto download = versions_.DownloadAsync(std::move(files));
  BindApply(*download);
  return download;
}

void CheckUpdate::BindApply(versioning::DownloadFiles& download) {
  // The callback keeps the check alive until the download ends, even if the caller has let go of
  // it. The check holds no pointer back to the download, so this makes no ownership cycle.
  auto self = std::static_pointer_cast<CheckUpdate>(shared_from_this());
  download.completed = [self](versioning::Operation& done) {
    // The cast holds because this callback is attached to a DownloadFiles and nothing else.
    self->Apply(static_cast<versioning::DownloadFiles&>(done));
  };
}

void CheckUpdate::Apply(versioning::DownloadFiles& download) {
  if (download.status() == versioning::OperationStatus::Failed) {
    // Not all manifests arrived: the device keeps its list and content. Files fetched by a
    // retry of this download are applied when the retry ends.
    BindApply(download);
    return;
  }
  if (ApplyFetched()) {
    // On this path OnUpdate does not report the outcome, so a failure is logged from here. The
    // callback captures the manager and not the check, and it must be set before `applying_` is
    // let go.
    applying_->completed = [&versions = versions_](versioning::Operation& done) {
      if (done.status() == versioning::OperationStatus::Failed)
        versions.LogError("Cannot apply the version list: " + done.error());
    };
    applying_.reset();  // what reads the version data waits for it
  }
  _changes.clear();
}

bool CheckUpdate::ApplyFetched() {
  if (!fetched_) return false;
  // The manager gets the raw text along with the parsed list, so the file has to be read before
  // RemoveFetched deletes it.
  auto text = engine::ReadFileText(_savePath);
  if (!text) {
    versions_.LogError("Cannot apply the version list: " + text.error());
    return false;
  }
  applying_ = versions_.ApplyVersionListAsync(std::move(*fetched_), std::move(*text));
  // A moved-from optional still has a value; without the reset a second call would apply an
  // emptied list.
  fetched_.reset();
  // The fetched copy is used up; after a failed apply the next check fetches the list again.
  RemoveFetched();
  return true;
}

void CheckUpdate::RemoveFetched() const {
  RemoveFile(_savePath);
  // After an unsigned check there is no such file, which RemoveFile ignores.
  RemoveFile(signaturePath_);
}
