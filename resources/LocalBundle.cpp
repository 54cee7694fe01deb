#include "resources/LocalBundle.h"

// The request starts at the first pump step, so that a synchronous load that follows at once
// opens the file directly instead of waiting for a worker.
void LocalBundle::OnUpdate() {
  if (!request_) request_ = LoadAssetBundleAsync(pathOrURL());
  if (request_->IsDone()) TakeResult();
}

void LocalBundle::OnWaitForCompletion() {
  if (request_) {
    request_->WaitForCompletion();
    TakeResult();
    return;
  }
  std::string error;
  auto bundle = LoadAssetBundle(pathOrURL(), &error);
  OnLoaded(std::move(bundle), error);
}

void LocalBundle::TakeResult() {
  auto request = std::move(request_);
  OnLoaded(request->bundle(), request->error());
}

void LocalBundle::OnUnload() {
  request_.reset();
  Bundle::OnUnload();
}
