/*
 * Finds or creates the Bundle for a record and holds the steps its variants share for opening,
 * checking and closing the engine bundle. LoadInternal chooses a variant by location, caches it
 * and calls Load. StepOpenFile and OpenFileNow open the file over frames or at once, and both end
 * in OnLoaded, which reports the outcome and fills AssetBundles. Cache is keyed by name with hash
 * and AssetBundles by name alone, which is how LoadInternal notices another version of the same
 * bundle.
 */
#include "resources/Bundle.h"

#include "resources/DownloadBundle.h"
#include "resources/LocalBundle.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/manager/VersionManager.h"

using versioning::ManifestBundle;
using versioning::VersionManager;

namespace {

// Marks the once-per-loading-side set-up of this file.
const char kSetUpTag = 0;

// In Hash mode the location lookup has just hashed a downloaded file: no need to do it again.
void TrustCheckedLocation(VersionManager& versions, const ManifestBundle& bundle, const std::string& location) {
  if (versions.verifyMode() != versioning::VerifyMode::Hash) return;
  const auto downloaded = versions.GetDownloadDataPath(bundle.NameWithHash());
  // The lookup's hash applies to the copy in the download folder, so a file from elsewhere is left
  // to the check made on opening.
  if (location != downloaded.string()) return;
  versioning::AssetLoading::Of(versions).fileCheck()->Trust(downloaded, bundle.size, bundle.hash);
}

}  // namespace

std::shared_ptr<Bundle> Bundle::LoadInternal(const ManifestBundle* bundle) {
  if (bundle == nullptr) throw std::invalid_argument("Bundle.LoadInternal: the bundle record is empty");
  const std::string key = bundle->NameWithHash();
  std::shared_ptr<Bundle> result;
  if (auto cached = Cache.find(key); cached != Cache.end()) {
    result = cached->second;
  } else {
    // An older version of this bundle is loaded: close it, but keep what was taken from it.
    if (auto older = AssetBundles.find(bundle->name); older != AssetBundles.end()) {
      // The entry can be null, because OnLoaded stores the result of a failed open too.
      if (older->second) older->second->Unload(false);
      AssetBundles.erase(older);
    }
    VersionManager& versions = VersionManager::Current();
    const std::string location = versions.GetBundleLocation(*bundle);
    // The hook sets location and record itself, so its result skips the set-up below; an empty
    // result falls through to the standard variants.
    if (customLoader) result = customLoader(location, *bundle);
    if (!result) {
      if (IsRemote(location)) {
        if (!AutoUpdate) throw FileNotFoundException("未开启自动更新，找不到文件:" + location);
        result = std::make_shared<DownloadBundle>();
      } else {
        result = std::make_shared<LocalBundle>();
        TrustCheckedLocation(versions, *bundle, location);
      }
      result->set_pathOrURL(location);
      // The record must be in place before Load, because opening reads the size, hash and offset
      // from it.
      result->set_info(*bundle);
    }
    // Stored before Load, so a request that comes while the file is still being opened shares this
    // Bundle.
    Cache[key] = result;
  }
  result->Load();
  return result;
}

// Searching backwards from position 0 can match at the start alone, which makes this a prefix
// test; a scheme further inside a path does not count.
bool Bundle::IsRemote(const std::string& location) {
  for (const char* scheme : {"http://", "https://", "ftp://"})
    if (location.rfind(scheme, 0) == 0) return true;
  return false;
}

versioning::AssetLoading& Bundle::Install(VersionManager& versions) {
  auto& loading = versioning::AssetLoading::Of(versions);
  if (loading.FirstUse(&kSetUpTag)) {
    loading.bundleLoader = [](const ManifestBundle& record) -> std::shared_ptr<versioning::BundleLoadable> {
      return LoadInternal(&record);
    };
    // Both maps are static and outlive the loading side; left filled, they would hand its Bundles
    // to the next one.
    loading.AtShutdown([] {
      Cache.clear();
      AssetBundles.clear();
    });
  }
  return loading;
}

engine::Expected<std::shared_ptr<engine::AssetBundle>> Bundle::LoadAssetBundle(const std::string& url) {
  using Opened = engine::Expected<std::shared_ptr<engine::AssetBundle>>;
  VersionManager* manager = versions();
  auto check = manager ? versioning::AssetLoading::Of(*manager).fileCheck() : nullptr;
  const engine::Status checked = check ? check->Verify(url, info_.size, info_.hash) : engine::Status::Ok();
  if (!checked) {
    // The synchronous counterpart of the refusal handling in TakeOpenResult: the manager hears of
    // the refused file before the load fails.
    if (manager) manager->DiscardDamagedDownload(url);
    return Opened::Failure(checked.error());
  }
  return engine::AssetBundle::Open(url, info_.offset);
}

// The check travels with the request, so a refusal shows up later, through refusedByCheck in
// TakeOpenResult.
std::shared_ptr<versioning::BundleFileRequest> Bundle::LoadAssetBundleAsync(const std::string& url) {
  VersionManager* manager = versions();
  auto check = manager ? versioning::AssetLoading::Of(*manager).fileCheck() : nullptr;
  return versioning::BundleFileRequest::Start(check, {url, info_.offset, info_.size, info_.hash});
}

void Bundle::OnLoaded(std::shared_ptr<engine::AssetBundle> bundle, const std::string& problem) {
  if (VersionManager* manager = versions()) versioning::AssetLoading::Of(*manager).SaveFileChecksSoon();
  // Set before Finish, so that whatever reacts to the end of the load already finds the engine
  // bundle. It is a copy, as `bundle` is still tested below and moved into the map last.
  assetBundle_ = bundle;
  if (bundle)
    Finish();
  else
    Finish(problem.empty() ? std::string("assetBundle == null") : "assetBundle == null: " + problem);
  AssetBundles[info_.name] = std::move(bundle);
}

void Bundle::StepOpenFile(const std::string& file) {
  if (file.empty()) {
    OnLoaded(nullptr, NowhereError());
    return;
  }
  if (!openRequest_) {
    // Kept for TakeOpenResult, which has to name the file if the check refuses it.
    openFile_ = file;
    openRequest_ = LoadAssetBundleAsync(file);
  }
  if (openRequest_->IsDone()) TakeOpenResult();
}

void Bundle::OpenFileNow(const std::string& file) {
  // An open in flight is waited for instead of opening the file twice; its own file counts then,
  // and `file` is not looked at.
  if (openRequest_) {
    openRequest_->WaitForCompletion();
    TakeOpenResult();
    return;
  }
  if (file.empty()) {
    OnLoaded(nullptr, NowhereError());
    return;
  }
  auto opened = LoadAssetBundle(file);
  if (opened)
    OnLoaded(std::move(*opened));
  else
    OnLoaded(nullptr, opened.error());
}

std::string Bundle::NowhereError() const {
  return info_.NameWithHash() + " is not on the device and there is no content address to fetch it from";
}

void Bundle::TakeOpenResult() {
  // Moved out first, so the member is already empty when OnLoaded runs and the same result cannot
  // be taken twice.
  auto request = std::move(openRequest_);
  if (VersionManager* manager = versions(); manager && request->refusedByCheck())
    manager->DiscardDamagedDownload(openFile_);
  OnLoaded(request->bundle(), request->error());
}

void Bundle::OnUnload() {
  openRequest_.reset();
  // Only this Bundle's own entries: a newer version may have taken the name meanwhile.
  if (auto cached = Cache.find(info_.NameWithHash()); cached != Cache.end() && cached->second.get() == this)
    Cache.erase(cached);
  // A load that failed or had not finished opening has no engine bundle to close.
  if (!assetBundle_) return;
  // Passing true also destroys the objects loaded from the bundle, unlike the false in
  // LoadInternal, which leaves them to their users.
  assetBundle_->Unload(true);
  if (auto loaded = AssetBundles.find(info_.name); loaded != AssetBundles.end() && loaded->second == assetBundle_)
    AssetBundles.erase(loaded);
  assetBundle_.reset();
}
