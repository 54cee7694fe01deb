#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Expected.h"
#include "versioning/format/ManifestBundle.h"
#include "versioning/loading/BundleFileRequest.h"
#include "versioning/loading/BundleLoadable.h"

namespace versioning {
class AssetLoading;
class VersionManager;
}  // namespace versioning

// The loadable of one asset bundle of the version data. It decides where the bundle comes
// from (the download folder, the app package, or the content server on demand), keeps one
// live Bundle per bundle version, and unloads the engine bundle once nobody uses it.
//
// Every LoadInternal takes one reference and must be matched by one Release. A bundle whose
// file does not match its record's size and content hash is not opened: it fails to load.
class Bundle : public versioning::BundleLoadable {
 public:
  // Tried before the standard variants with the bundle's location and record; a non-empty
  // result is the Bundle (with its location and record set by the hook).
  using CustomLoader =
      std::function<std::shared_ptr<Bundle>(const std::string& pathOrURL, const versioning::ManifestBundle& bundle)>;

  // The failure of LoadInternal for a remote bundle while on-demand fetching is off.
  class FileNotFoundException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // The Bundle for a record, with one more reference. Throws std::invalid_argument for an empty
  // record and FileNotFoundException ("未开启自动更新，找不到文件:" + location) for a remote
  // location while AutoUpdate is off; nothing is cached then.
  static std::shared_ptr<Bundle> LoadInternal(const versioning::ManifestBundle* bundle);

  // One live Bundle per bundle version, keyed by the record's name with hash.
  static inline std::unordered_map<std::string, std::shared_ptr<Bundle>> Cache;
  // The engine bundle currently loaded for a bundle name (without hash).
  static inline std::unordered_map<std::string, std::shared_ptr<engine::AssetBundle>> AssetBundles;
  // Bundles neither on the device nor in the package may be fetched from the content server.
  static inline bool AutoUpdate = true;
  // Empty on this platform; a web-player build installs its variant here at start-up.
  static inline CustomLoader customLoader;

  // Makes LoadInternal the bundle loader of the manager's loading side (once) and empties the
  // caches above when that loading side is torn down. Returns the loading side.
  static versioning::AssetLoading& Install(versioning::VersionManager& versions);
  // Whether a location is an address on a server ("http://", "https://", "ftp://").
  static bool IsRemote(const std::string& location);

  const versioning::ManifestBundle& info() const override { return info_; }
  void set_info(versioning::ManifestBundle info) { info_ = std::move(info); }
  const std::shared_ptr<engine::AssetBundle>& assetBundle() const override { return assetBundle_; }

 protected:
  Bundle() = default;

  // Opens the engine bundle from the file `url` at this record's offset, after checking the
  // file against the record; the reason when that fails.
  engine::Expected<std::shared_ptr<engine::AssetBundle>> LoadAssetBundle(const std::string& url);
  // The same as an asynchronous request.
  std::shared_ptr<versioning::BundleFileRequest> LoadAssetBundleAsync(const std::string& url);
  // The engine bundle is ready or has failed (`problem` says why).
  void OnLoaded(std::shared_ptr<engine::AssetBundle> bundle, const std::string& problem = {});
  void OnUnload() override;
  // Opening the engine bundle from the local file `file`, the last step of every variant. Per pump
  // frame: starts the asynchronous open on the first call and finishes when it is done. At once:
  // finishes an open in flight, or opens synchronously (a synchronous load that follows right after
  // the load opens the file directly instead of waiting for a worker).
  void StepOpenFile(const std::string& file);
  void OpenFileNow(const std::string& file);
  void set_assetBundle(std::shared_ptr<engine::AssetBundle> bundle) { assetBundle_ = std::move(bundle); }

 private:
  // The error of a bundle that is neither on the device nor fetchable (no content address).
  std::string NowhereError() const;
  void TakeOpenResult();

  versioning::ManifestBundle info_;
  std::shared_ptr<engine::AssetBundle> assetBundle_;
  std::shared_ptr<versioning::BundleFileRequest> openRequest_;
  std::string openFile_;  // the file openRequest_ opens
};
