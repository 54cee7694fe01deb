#include "resources/CheckUpdate.h"

#include <filesystem>

#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Signature.h"
#include "versioning/format/VersionList.h"
#include "versioning/manager/VersionManager.h"

namespace fs = std::filesystem;
using versioning::DownloadStatus;

namespace {

const std::string kListName(versioning::kVersionListFileName);
const std::string kSignatureName = kListName + std::string(versioning::kSignatureSuffix);

void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool Ended(const std::shared_ptr<versioning::Download>& download) {
  return !download || versioning::IsFinished(download->status());
}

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
  auto check = std::make_shared<CheckUpdate>(versions, url, hash);
  versions.StartOperation(check);
  return check;
}

void CheckUpdate::OnStart() {
  if (versions_.offlineMode() || versions_.webPlayer()) {
    downloadSize_ = 0;
    Finish();
    return;
  }
  if (url.empty()) url = versions_.GetDownloadURL(kListName);
  _savePath = versions_.GetTemporaryPath(kListName).string();
  signaturePath_ = versions_.GetTemporaryPath(kSignatureName).string();
  RemoveFile(_savePath);
  RemoveFile(signaturePath_);

  versioning::DownloadInfo list;
  list.url = url;
  list.savePath = _savePath;
  list.hash = hash;
  _download = versions_.downloads().DownloadAsync(list);
  _download->SetRetryEnabled(false);

  if (versions_.settings().signingPublicKey.empty()) {
    if (versions_.FirstTime("unsigned version list"))
      versions_.LogWarning("No public key is configured: the version list is used without a signature check.");
    return;
  }
  versioning::DownloadInfo signature;
  signature.url = url + std::string(versioning::kSignatureSuffix);
  signature.savePath = signaturePath_;
  signatureDownload_ = versions_.downloads().DownloadAsync(signature);
  signatureDownload_->SetRetryEnabled(false);
}

void CheckUpdate::OnUpdate() {
  if (std::string error = FailureOf(_download); !error.empty()) {
    if (signatureDownload_) signatureDownload_->Cancel();
    Finish(error);
    return;
  }
  if (std::string error = FailureOf(signatureDownload_); !error.empty()) {
    Finish("Version list signature: " + error);
    return;
  }
  if (Ended(_download) && Ended(signatureDownload_)) ReadList();
}

void CheckUpdate::ReadList() {
  downloadSize_ = 0;
  const std::string& key = versions_.settings().signingPublicKey;
  if (!key.empty()) {
    if (auto verified = versioning::VerifyFile(_savePath, key, signaturePath_); !verified) {
      RemoveFile(_savePath);  // an unverified list is never applied
      Finish("The version list's signature does not verify: " + verified.error());
      return;
    }
  }
  auto list = versioning::ReadVersionListFile(_savePath);
  if (!list) {
    RemoveFile(_savePath);
    Finish("Cannot read the version list: " + list.error());
    return;
  }
  if (list->timestamp > versions_.timestamp()) {
    for (const auto& entry : list->data) {
      if (versions_.IsDownloaded(entry.file, entry.size, entry.hash)) continue;
      _changes.push_back(entry);
      downloadSize_ += entry.size;
    }
  }
  Finish();
}

void CheckUpdate::LoadArrivedManifests() {
  std::vector<versioning::ManifestRequest> requests;
  for (const auto& entry : _changes) {
    const versioning::LoadedManifest* current = versions_.FindManifest(entry.name);
    const bool alreadyLoaded = current && current->path.filename() == entry.file;
    // Arrived: present with its size; the worker checks its hash as it reads it.
    const fs::path file = versions_.GetDownloadDataPath(entry.file);
    if (alreadyLoaded || !versioning::FileMatches(file, entry.size, {})) continue;
    requests.push_back({entry.name, {{entry, file}}});
  }
  if (requests.empty()) return;
  auto loading = versions_.LoadManifestsAsync(std::move(requests));
  loading->completed = [&versions = versions_](versioning::Operation& done) {
    if (done.status() == versioning::OperationStatus::Failed) versions.LogError(done.error());
  };
}

std::shared_ptr<versioning::DownloadFiles> CheckUpdate::DownloadAsync() {
  std::vector<versioning::DownloadInfo> files;
  for (const auto& entry : _changes) {
    versioning::DownloadInfo info;
    info.url = versions_.GetDownloadURL(entry.file);
    info.savePath = versions_.GetDownloadDataPath(entry.file).string();
    info.size = entry.size;
    // Manifests decide what gets downloaded and run: checked by hash whatever the verify mode.
    info.hash = entry.hash;
    files.push_back(std::move(info));
  }
  auto download = versions_.DownloadAsync(std::move(files));
  auto self = std::static_pointer_cast<CheckUpdate>(shared_from_this());
  download->completed = [self](versioning::Operation& done) {
    self->Apply(static_cast<versioning::DownloadFiles&>(done));
  };
  return download;
}

void CheckUpdate::Apply(versioning::DownloadFiles& download) {
  LoadArrivedManifests();
  if (fs::exists(_savePath)) {
    auto bytes = engine::ReadFileBytes(_savePath);
    auto written = bytes ? engine::WriteFileAtomically(versions_.GetDownloadDataPath(kListName), bytes.value())
                         : engine::Status::Failure(bytes.error());
    if (!written) versions_.LogError("Cannot store the version list: " + written.error());
  }
  if (download.status() == versioning::OperationStatus::Failed) {
    // Files fetched by a retry of this download are loaded when the retry ends.
    auto self = std::static_pointer_cast<CheckUpdate>(shared_from_this());
    download.completed = [self](versioning::Operation& done) {
      self->Apply(static_cast<versioning::DownloadFiles&>(done));
    };
    return;
  }
  _changes.clear();
}
