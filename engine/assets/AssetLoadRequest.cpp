/*
 * Carries one bundle entry from a worker to the main thread. Start queues the decode, which writes
 * into a shared Work; once the request is seen done, OnWorkDone passes that result to the bundle
 * and keeps the object it gets back. Failed and Finished skip the worker and are complete on
 * return.
 */
#include "engine/assets/AssetLoadRequest.h"

#include "engine/assets/AssetBundle.h"

namespace engine {

AssetLoadRequest::AssetLoadRequest(Key, std::weak_ptr<AssetBundle> bundle, std::string path)
    : bundle_(std::move(bundle)), path_(std::move(path)), work_(std::make_shared<Work>()) {}

std::shared_ptr<AssetLoadRequest> AssetLoadRequest::Failed(std::string path, std::string error) {
  auto request = std::make_shared<AssetLoadRequest>(Key{}, std::weak_ptr<AssetBundle>(), std::move(path));
  // Completing directly bypasses OnWorkDone, so the unset work result is not read.
  request->CompleteNow(std::move(error));
  return request;
}

std::shared_ptr<AssetLoadRequest> AssetLoadRequest::Finished(std::string path, std::shared_ptr<Asset> asset) {
  auto request = std::make_shared<AssetLoadRequest>(Key{}, std::weak_ptr<AssetBundle>(), std::move(path));
  request->asset_ = std::move(asset);
  request->CompleteNow({});
  return request;
}

std::shared_ptr<AssetLoadRequest> AssetLoadRequest::Start(std::shared_ptr<AssetBundle> bundle,
                                                          std::shared_ptr<const BundleReader> reader,
                                                          const BundleEntry& entry, AssetType type, bool decodePixels) {
  auto request = std::make_shared<AssetLoadRequest>(Key{}, bundle, entry.path);
  // The task captures the Work, the reader and a copy of the entry rather than the request, so it
  // can finish after the request or the bundle is gone.
  request->StartOnWorker([work = request->work_, reader = std::move(reader), entry, type, decodePixels] {
    work->result = DecodeEntry(*reader, entry, type, decodePixels);
  });
  return request;
}

void AssetLoadRequest::OnWorkDone() {
  auto& result = *work_->result;
  if (!result) {
    SetError(result.error());
    return;
  }
  auto bundle = bundle_.lock();
  // Someone may still hold a bundle that is already unloaded, so a successful lock is not enough.
  if (!bundle || bundle->unloaded()) {
    SetError("the bundle was unloaded before " + path_ + " was loaded");
    return;
  }
  Expected<std::shared_ptr<Asset>> adopted = bundle->Adopt(path_, std::move(*result));
  if (adopted)
    asset_ = std::move(*adopted);
  else
    SetError(adopted.error());
  work_.reset();
}

}  // namespace engine
