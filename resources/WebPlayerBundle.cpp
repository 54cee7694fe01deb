/*
 * Supplies the fetching steps of a remote bundle: StartFetch returns true only once a request has
 * been sent, and false when the bundle is opened in place or has already finished with an error.
 */
#include "resources/WebPlayerBundle.h"

#include "versioning/manager/VersionManager.h"

void WebPlayerBundle::Install() {
  customLoader = [](const std::string& location, const versioning::ManifestBundle& record) -> std::shared_ptr<Bundle> {
    auto bundle = std::make_shared<WebPlayerBundle>();
    bundle->set_pathOrURL(location);
    bundle->set_info(record);
    return bundle;
  };
}

bool WebPlayerBundle::StartFetch() {
  if (!IsRemote(pathOrURL())) {
    set_file(pathOrURL());
    return false;
  }
  versioning::VersionManager* manager = versions();
  if (!manager) {
    Finish("no version manager to fetch " + pathOrURL());
    return false;
  }
  set_file(manager->GetTemporaryPath(info().NameWithHash()).string());
  fetch_.emplace(engine::WebRequest::Download(pathOrURL(), file()));
  fetch_->Send();
  return true;
}

std::string WebPlayerBundle::EndFetch() {
  // The text is copied before the reset, which destroys the request it comes from.
  const std::string error = fetch_->ErrorText();
  fetch_.reset();
  return error.empty() ? std::string() : error + " (" + pathOrURL() + ")";
}
