/*
 * Fetches the files of a download-files operation by loading their bundles and polling them once
 * per Update. Start fills progressing_, and Update moves each bundle whose load ended to
 * downloaded_, adding it to errors_ too when it failed. The Update that finds progressing_ empty
 * ends the operation, and on success it hands the bundles to the static Preload table. Retry loads
 * failed and refused records again, and Cancel turns the loading ones into refused records for a
 * later Retry to pick up.
 */
#include "resources/WebGLDownloadFilesHandler.h"

#include <algorithm>
#include <exception>

#include "engine/core/EngineLog.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/manager/VersionManager.h"
#include "versioning/ops/DownloadFiles.h"

using versioning::VersionManager;

namespace {

// Marks the once-per-loading-side set-up of this file.
const char kSetUpTag = 0;

const char* kSomeFilesFailed = "部分文件下载失败。";

}  // namespace

// The exception is caught here so that one refused record does not stop the loops in Start and
// Retry. A copy of the record goes to refused_, which makes Update end the operation as failed
// unless Retry gets it loading.
bool WebGLDownloadFilesHandler::LoadBundle(const versioning::ManifestBundle& record) {
  try {
    progressing_.push_back(Bundle::LoadInternal(&record));
    return true;
  } catch (const std::exception& failure) {
    VersionManager::Current().LogError(failure.what());
    refused_.push_back(record);
    return false;
  }
}

void WebGLDownloadFilesHandler::Start(versioning::DownloadFiles& downloadFiles) {
  downloadFiles.downloadedBytes = 0;
  progressing_.clear();
  downloaded_.clear();
  errors_.clear();
  refused_.clear();
  for (const auto& file : downloadFiles.files) downloadFiles.totalSize += file.size;
  if (downloadFiles.files.empty()) {
    downloadFiles.Finish();
    return;
  }
  VersionManager& versions = VersionManager::Current();
  auto& loading = versioning::AssetLoading::Of(versions);
  for (const auto& file : downloadFiles.files) {
    versions.Log("Download " + file.url + ".");
    const versioning::ManifestBundle* record = loading.FindBundle(file.bundle);
    if (!record) {
      versions.LogError("(info == null " + file.bundle + ".");
      continue;
    }
    LoadBundle(*record);
  }
}

void WebGLDownloadFilesHandler::Update(versioning::DownloadFiles& downloadFiles) {
  if (downloadFiles.status() != versioning::OperationStatus::Processing) return;
  // This test precedes the polling below, so the operation ends one Update after its last bundle
  // stopped loading. The updated callback has seen the final progress by then.
  if (progressing_.empty()) {
    downloadFiles.updated = nullptr;
    if (!errors_.empty() || !refused_.empty()) {
      downloadFiles.Finish(kSomeFilesFailed);
      return;
    }
    VersionManager& versions = VersionManager::Current();
    for (const auto& bundle : downloaded_) {
      Preload[bundle->pathOrURL()] = bundle;
      versions.Log("WebGLDownloadFilesHandler.Preload Add " + bundle->pathOrURL());
    }
    downloadFiles.Finish();
    return;
  }
  // The index moves on only past a bundle that stays, because erasing shifts the next one into the
  // same position.
  for (size_t index = 0; index < progressing_.size();) {
    const auto bundle = progressing_[index];
    if (!bundle->isDone()) {
      ++index;
      continue;
    }
    progressing_.erase(progressing_.begin() + static_cast<std::ptrdiff_t>(index));
    // A failed bundle counts as downloaded as well, so progress still reaches the end. With sizes
    // 30 and 70, the first to end gives 30 / 100 = 0.3 whether or not it has an error.
    downloaded_.push_back(bundle);
    if (!bundle->error().empty()) errors_.push_back(bundle);
  }
  int64_t sum = 0;
  for (const auto& bundle : downloaded_) sum += bundle->info().size;  // sizes, not bytes received
  downloadFiles.downloadedBytes = sum;
  downloadFiles.SetProgress(
      downloadFiles.totalSize > 0 ? static_cast<float>(sum) / static_cast<float>(downloadFiles.totalSize) : 0.0f);
  if (downloadFiles.updated) downloadFiles.updated(downloadFiles);
}

void WebGLDownloadFilesHandler::Retry(versioning::DownloadFiles& downloadFiles) {
  for (const auto& failed : errors_) {
    // A failed Bundle stays cached until it is unloaded, so loading its record again would
    // only hand back the same failure: drop this handler's reference and the cache entry, and
    // load a fresh one.
    const versioning::ManifestBundle record = failed->info();
    if (auto cached = Bundle::Cache.find(record.NameWithHash());
        cached != Bundle::Cache.end() && cached->second == failed && !failed->error().empty())
      Bundle::Cache.erase(cached);
    // Otherwise the failed bundle would stay beside its replacement and its size would be summed
    // twice.
    std::erase(downloaded_, failed);
    failed->Release();
    LoadBundle(record);
  }
  errors_.clear();
  // The list is moved out first because LoadBundle appends to refused_ when a record is refused
  // again, which must not happen to the vector being walked.
  auto refused = std::move(refused_);
  refused_.clear();
  for (const auto& record : refused) LoadBundle(record);
}

void WebGLDownloadFilesHandler::Cancel(versioning::DownloadFiles& downloadFiles) {
  for (const auto& bundle : progressing_) {
    bundle->Release();
    engine::log::Warning("Cancel Download " + bundle->pathOrURL() + ".");
    // Not arrived: a retry loads it again, and until then the operation has not succeeded.
    refused_.push_back(bundle->info());
  }
  progressing_.clear();
}

void WebGLDownloadFilesHandler::Install(VersionManager& versions) {
  auto previous = versions.downloadFilesHandlerFactory;
  // The earlier factory is captured by value, so it stays callable after its slot is overwritten.
  versions.downloadFilesHandlerFactory = [previous](bool webPlayer) -> std::unique_ptr<IDownloadFilesHandler> {
    if (webPlayer) return std::make_unique<WebGLDownloadFilesHandler>();
    return previous ? previous(false) : nullptr;
  };
  auto& loading = versioning::AssetLoading::Of(versions);
  if (loading.FirstUse(&kSetUpTag)) loading.AtShutdown([] { Preload.clear(); });
}
