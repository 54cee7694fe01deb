#include "versioning/loading/AssetLoadable.h"

#include "engine/assets/RawBytesAsset.h"
#include "versioning/loading/AssetLoading.h"

namespace versioning {

AssetLoadable::AssetLoadable(Key, std::weak_ptr<AssetLoading> loading, std::string path, engine::AssetType type,
                             std::vector<ManifestBundle> bundles)
    : Loadable(loading.lock() ? loading.lock()->sharedPump() : std::weak_ptr<LoadablePump>()),
      loading_(std::move(loading)),
      type_(type),
      bundles_(std::move(bundles)) {
  set_pathOrURL(std::move(path));
}

AssetLoadable::~AssetLoadable() = default;

std::shared_ptr<AssetLoadable> AssetLoadable::Create(AssetLoading& loading, std::string path, engine::AssetType type,
                                                     std::vector<ManifestBundle> bundles) {
  return std::make_shared<AssetLoadable>(Key{}, loading.weak_from_this(), std::move(path), type, std::move(bundles));
}

std::span<const std::uint8_t> AssetLoadable::bytes() const {
  auto raw = std::dynamic_pointer_cast<engine::RawBytesAsset>(asset_);
  if (!engine::IsAlive(raw)) return {};
  return raw->bytes();
}

void AssetLoadable::OnLoad() {
  auto loading = loading_.lock();
  dependencies_.Load(bundles_, loading ? loading->bundleLoader : BundleLoader());
  set_status(LoadableStatus::DependentLoading);
}

bool AssetLoadable::BundlesReady() {
  std::string error = dependencies_.error();
  if (error.empty() && !dependencies_.assetBundle()) error = "the bundle of " + path() + " is not loaded";
  if (error.empty()) return true;
  OnAssetLoaded(nullptr, error);
  return false;
}

void AssetLoadable::StartAssetRequest() {
  request_ = dependencies_.assetBundle()->LoadAssetAsync(path(), type_);
  set_status(LoadableStatus::Loading);
  set_progress(0.5f);
}

void AssetLoadable::OnUpdate() {
  if (status() == LoadableStatus::DependentLoading) {
    set_progress(dependencies_.progress() * 0.5f);
    if (!dependencies_.isDone() || !BundlesReady()) return;
    StartAssetRequest();
  }
  if (status() == LoadableStatus::Loading && request_ && request_->IsDone()) {
    auto request = std::move(request_);
    OnAssetLoaded(request->asset(), request->error());
  }
}

void AssetLoadable::OnWaitForCompletion() {
  if (status() == LoadableStatus::DependentLoading) {
    dependencies_.WaitForCompletion();
    if (!BundlesReady()) return;
    auto loaded = dependencies_.assetBundle()->LoadAsset(path(), type_);
    if (loaded)
      OnAssetLoaded(std::move(*loaded), std::string());
    else
      OnAssetLoaded(nullptr, loaded.error());
    return;
  }
  if (status() == LoadableStatus::Loading && request_) {
    auto request = std::move(request_);
    request->WaitForCompletion();
    OnAssetLoaded(request->asset(), request->error());
  }
}

void AssetLoadable::OnAssetLoaded(std::shared_ptr<engine::Asset> asset, const std::string& error) {
  const bool ok = engine::IsAlive(asset);
  SetAsset(ok ? std::move(asset) : nullptr);
  Finish(ok ? std::string() : (error.empty() ? "cannot load " + path() : error));
}

void AssetLoadable::OnComplete() {
  auto handlers = std::move(completed_);
  completed_.clear();
  for (auto& handler : handlers)
    if (handler) handler(*this);
}

void AssetLoadable::OnUnload() {
  request_.reset();
  asset_.reset();
  dependencies_.Release();
  if (auto loading = loading_.lock()) loading->Forget(*this);
}

}  // namespace versioning
