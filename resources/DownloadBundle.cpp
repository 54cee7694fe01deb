#include "resources/DownloadBundle.h"

#include <chrono>
#include <thread>

#include "versioning/loading/AssetLoading.h"
#include "versioning/manager/VersionManager.h"

void DownloadBundle::OnLoad() {
  versioning::VersionManager* manager = versions();
  if (!manager) {
    Finish("no version manager to download " + pathOrURL());
    return;
  }
  versioning::DownloadInfo file;
  file.bundle = info().name;
  file.url = pathOrURL();
  file.savePath = manager->GetDownloadDataPath(info().NameWithHash()).string();
  file.size = info().size;
  file.hash = info().hash;  // bundles are always verified by hash
  savePath_ = file.savePath;
  download_ = manager->downloads().DownloadAsync(file);
  set_status(versioning::LoadableStatus::Downloading);
}

bool DownloadBundle::AfterDownload() {
  auto download = std::move(download_);
  if (download->status() != versioning::DownloadStatus::Success) {
    const std::string error = download->error();
    Finish(error.empty() ? "download of " + pathOrURL() + " failed" : error);
    return false;
  }
  if (versioning::VersionManager* manager = versions())
    versioning::AssetLoading::Of(*manager).fileCheck()->Trust(savePath_, info().size, info().hash);
  set_status(versioning::LoadableStatus::Loading);
  return true;
}

void DownloadBundle::OnUpdate() {
  if (status() == versioning::LoadableStatus::Downloading) {
    if (info().size > 0)
      set_progress(0.9f * static_cast<float>(download_->downloadedBytes()) / static_cast<float>(info().size));
    if (!download_->isDone() || !AfterDownload()) return;
  }
  StepOpenFile(savePath_);
}

void DownloadBundle::OnWaitForCompletion() {
  if (status() == versioning::LoadableStatus::Downloading) {
    while (!download_->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!AfterDownload()) return;
  }
  OpenFileNow(savePath_);
}

void DownloadBundle::OnUnload() {
  download_.reset();  // a download still running completes into the download folder for later
  Bundle::OnUnload();
}
