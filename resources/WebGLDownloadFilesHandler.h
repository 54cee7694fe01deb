#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resources/Bundle.h"
#include "resources/IDownloadFilesHandler.h"
#include "versioning/format/ManifestBundle.h"

namespace versioning {
class VersionManager;
}

// The download-files handler of the web player: each file is fetched by loading its bundle
// (Bundle::LoadInternal, one reference each), and the bundles that arrived are kept in the
// shared Preload table, keyed by their path or address, for the rest of the run.
class WebGLDownloadFilesHandler : public IDownloadFilesHandler {
 public:
  using Bundles = std::vector<std::shared_ptr<Bundle>>;

  void Start(versioning::DownloadFiles& downloadFiles) override;
  void Update(versioning::DownloadFiles& downloadFiles) override;
  void Retry(versioning::DownloadFiles& downloadFiles) override;
  void Cancel(versioning::DownloadFiles& downloadFiles) override;

  const Bundles& progressing() const { return progressing_; }
  const Bundles& downloaded() const { return downloaded_; }
  const Bundles& errors() const { return errors_; }

  // Bundles fetched by any web-player download, by path or address.
  static inline std::map<std::string, std::shared_ptr<Bundle>> Preload;

  // Makes this the handler of the manager's download-files operations on the web player (the
  // handler installed before stays in charge elsewhere). Preload is emptied when the
  // manager's loading side is torn down.
  static void Install(versioning::VersionManager& versions);

 private:
  // Loads a file's bundle; false (with the error in the manager's log) when that failed at once.
  bool LoadBundle(const versioning::ManifestBundle& record);

  Bundles progressing_;                              // still loading
  Bundles downloaded_;                               // their load ended
  Bundles errors_;                                   // ended with an error and not retried yet
  std::vector<versioning::ManifestBundle> refused_;  // LoadInternal refused them outright
};
