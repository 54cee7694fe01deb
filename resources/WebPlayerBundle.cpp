#include "resources/WebPlayerBundle.h"

#include <chrono>
#include <thread>

#include "versioning/manager/VersionManager.h"

void WebPlayerBundle::Install() {
  customLoader = [](const std::string& location, const versioning::ManifestBundle& record) -> std::shared_ptr<Bundle> {
    auto bundle = std::make_shared<WebPlayerBundle>();
    bundle->set_pathOrURL(location);
    bundle->set_info(record);
    return bundle;
  };
}

void WebPlayerBundle::OnLoad() {
  if (!IsRemote(pathOrURL())) {
    file_ = pathOrURL();
    return;
  }
  versioning::VersionManager* manager = versions();
  if (!manager) {
    Finish("no version manager to fetch " + pathOrURL());
    return;
  }
  file_ = manager->GetTemporaryPath(info().NameWithHash()).string();
  fetch_.emplace(engine::WebRequest::Download(pathOrURL(), file_));
  fetch_->Send();
  set_status(versioning::LoadableStatus::Downloading);
}

bool WebPlayerBundle::AfterFetch() {
  const std::string error = fetch_->ErrorText();
  fetch_.reset();
  if (!error.empty()) {
    Finish(error + " (" + pathOrURL() + ")");
    return false;
  }
  set_status(versioning::LoadableStatus::Loading);
  return true;
}

void WebPlayerBundle::OnUpdate() {
  if (status() == versioning::LoadableStatus::Downloading) {
    if (info().size > 0)
      set_progress(0.9f * static_cast<float>(fetch_->ReceivedBytes()) / static_cast<float>(info().size));
    if (!fetch_->IsDone() || !AfterFetch()) return;
  }
  StepOpenFile(file_);
}

void WebPlayerBundle::OnWaitForCompletion() {
  if (status() == versioning::LoadableStatus::Downloading) {
    while (!fetch_->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!AfterFetch()) return;
  }
  OpenFileNow(file_);
}

void WebPlayerBundle::OnUnload() {
  fetch_.reset();  // disposing cancels a transfer still in flight
  Bundle::OnUnload();
}
