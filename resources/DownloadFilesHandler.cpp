#include "resources/DownloadFilesHandler.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/EngineLog.h"
#include "versioning/manager/VersionManager.h"
#include "versioning/ops/DownloadFiles.h"

using versioning::DownloadStatus;

void DownloadFilesHandler::Start(versioning::DownloadFiles& downloadFiles) {
  downloadFiles.downloadedBytes = 0;
  progressing_.clear();
  downloaded_.clear();
  refusal_ = CheckSizes(downloadFiles);
  if (!refusal_.empty()) {
    downloadFiles.Finish(refusal_);
    return;
  }
  if (downloadFiles.files.empty()) {
    downloadFiles.Finish();
    return;
  }
  // Everything is queued at once; the download manager decides how many run in parallel.
  for (const auto& file : downloadFiles.files) {
    progressing_.push_back(downloadFiles.downloadManager().DownloadAsync(file, false));
  }
}

std::string DownloadFilesHandler::CheckSizes(versioning::DownloadFiles& downloadFiles) {
  // The sizes come from the server's manifests: a negative size or a sum past the 64-bit range
  // is refused before anything is fetched.
  int64_t total = downloadFiles.totalSize;
  for (const auto& file : downloadFiles.files) {
    if (file.size < 0) {
      const std::string name = std::filesystem::path(file.savePath).filename().string();
      return "the size of " + name + " is negative (" + std::to_string(file.size) + " bytes)";
    }
    if (__builtin_add_overflow(total, file.size, &total)) {
      return "the sizes of the files to download add up to more than a 64-bit count";
    }
  }
  downloadFiles.totalSize = total;
  return {};
}

void DownloadFilesHandler::Update(versioning::DownloadFiles& downloadFiles) {
  if (downloadFiles.status() != versioning::OperationStatus::Processing) return;
  // A refused list stays refused: a retry has nothing it could fetch.
  if (!refusal_.empty()) {
    downloadFiles.updated = nullptr;
    downloadFiles.Finish(refusal_);
    return;
  }
  if (progressing_.empty()) {
    downloadFiles.updated = nullptr;
    downloadFiles.Finish(errors_.empty() ? std::string() : std::string("部分文件下载失败。"));
    return;
  }
  int64_t sum = 0;
  for (size_t index = 0; index < progressing_.size();) {
    const auto& download = progressing_[index];
    const DownloadStatus status = download->status();
    if (status == DownloadStatus::Success || status == DownloadStatus::Failed || status == DownloadStatus::Canceled) {
      downloaded_.push_back(download);
      // A download is shared by address: one cancelled elsewhere (another operation, the
      // manager shutting down) did not arrive either, and must not let this operation succeed.
      if (status != DownloadStatus::Success) {
        errors_.push_back(download);
        LogFailure(*download);
      }
      progressing_.erase(progressing_.begin() + static_cast<std::ptrdiff_t>(index));
      continue;
    }
    sum += download->downloadedBytes();
    ++index;
  }
  for (const auto& download : downloaded_) sum += download->downloadedBytes();
  downloadFiles.downloadedBytes = sum;
  downloadFiles.SetProgress(
      downloadFiles.totalSize > 0 ? static_cast<float>(sum) / static_cast<float>(downloadFiles.totalSize) : 0.0f);
  if (downloadFiles.updated) downloadFiles.updated(downloadFiles);
}

void DownloadFilesHandler::LogFailure(const versioning::Download& download) {
  const std::string file = std::filesystem::path(download.info().savePath).filename().string();
  const std::string cause = download.error();
  engine::log::Error("Download of " + file + " failed: " + (cause.empty() ? download.url() : cause));
}

void DownloadFilesHandler::Retry(versioning::DownloadFiles& downloadFiles) {
  for (const auto& download : errors_) {
    downloadFiles.downloadManager().Retry(download);
    std::erase(downloaded_, download);
    progressing_.push_back(download);
  }
  errors_.clear();
}

void DownloadFilesHandler::Cancel(versioning::DownloadFiles& downloadFiles) {
  for (const auto& download : progressing_) {
    download->Cancel("User Cancel.");
    engine::log::Warning("Cancel Download " + download->url() + ".");
    // Kept with the failed ones: a retry after a cancel fetches them again instead of
    // reporting success for files that never arrived.
    downloaded_.push_back(download);
    errors_.push_back(download);
  }
  progressing_.clear();
}

void DownloadFilesHandler::Install(versioning::VersionManager& versions) {
  versions.downloadFilesHandlerFactory = [](bool webPlayer) -> std::unique_ptr<IDownloadFilesHandler> {
    if (webPlayer) return nullptr;
    return std::make_unique<DownloadFilesHandler>();
  };
}
