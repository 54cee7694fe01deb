/*
 * Carries out FetchedBundle's fetch steps with one download of the version manager, from queueing
 * it to handing the arrived file to the file check.
 */
#include "resources/DownloadBundle.h"

#include "versioning/loading/AssetLoading.h"
#include "versioning/manager/VersionManager.h"

bool DownloadBundle::StartFetch() {
  versioning::VersionManager* manager = versions();
  if (!manager) {
    // Finishing before returning false matters: OnLoad() then leaves the status alone.
    Finish("no version manager to download " + pathOrURL());
    return false;
  }
  versioning::DownloadInfo file;
  file.bundle = info().name;
  file.url = pathOrURL();
  file.savePath = manager->GetDownloadDataPath(info().NameWithHash()).string();
  file.size = info().size;
  file.hash = info().hash;  // bundles are always verified by hash
  set_file(file.savePath);
  download_ = manager->downloads().DownloadAsync(file);
  return true;
}

std::string DownloadBundle::EndFetch() {
  // Moving the pointer out releases the download on success and failure alike; FetchDone() must
  // not be called afterwards.
  auto download = std::move(download_);
  if (download->status() == versioning::DownloadStatus::Success) return {};
  const std::string error = download->error();
  return error.empty() ? "download of " + pathOrURL() + " failed" : error;
}

void DownloadBundle::OnFetched() {
  if (versioning::VersionManager* manager = versions())
    versioning::AssetLoading::Of(*manager).fileCheck()->Trust(file(), info().size, info().hash);
}
