#include "versioning/loading/BundleFileRequest.h"

#include "engine/assets/AssetWorkers.h"

using engine::Status;

namespace versioning {

BundleFileRequest::BundleFileRequest(Key, std::shared_ptr<BundleFileCheck> check, Target target)
    : check_(std::move(check)), target_(std::move(target)) {}

std::shared_ptr<BundleFileRequest> BundleFileRequest::Start(std::shared_ptr<BundleFileCheck> check, Target target) {
  auto request = std::make_shared<BundleFileRequest>(Key{}, std::move(check), std::move(target));
  if (request->check_ &&
      !request->check_->IsTrusted(request->target_.file, request->target_.size, request->target_.hash))
    request->StartVerification();
  else
    request->open_ = engine::AssetBundle::OpenAsync(request->target_.file, request->target_.offset);
  return request;
}

void BundleFileRequest::StartVerification() {
  verification_ = std::make_shared<Verification>();
  engine::AssetWorkers::Shared().Submit([verification = verification_, check = check_, target = target_] {
    Status result = check->Verify(target.file, target.size, target.hash);
    {
      std::lock_guard lock(verification->mutex);
      verification->result = std::move(result);
      verification->done.store(true, std::memory_order_release);
    }
    verification->finished.notify_all();
  });
}

void BundleFileRequest::AfterVerification(bool waitNow) {
  Status result = Status::Ok();
  {
    std::lock_guard lock(verification_->mutex);
    result = verification_->result;
  }
  verification_.reset();
  if (!result) {
    error_ = result.error();
    refusedByCheck_ = true;
    done_ = true;
    return;
  }
  if (waitNow) {
    auto opened = engine::AssetBundle::Open(target_.file, target_.offset);
    if (opened)
      bundle_ = std::move(*opened);
    else
      error_ = opened.error();
    done_ = true;
    return;
  }
  open_ = engine::AssetBundle::OpenAsync(target_.file, target_.offset);
}

void BundleFileRequest::TakeOpenResult() {
  bundle_ = open_->bundle();
  error_ = open_->error();
  open_.reset();
  done_ = true;
}

bool BundleFileRequest::IsDone() {
  if (done_) return true;
  if (verification_) {
    if (!verification_->done.load(std::memory_order_acquire)) return false;
    AfterVerification(false);
    if (done_) return true;
  }
  if (open_ && open_->IsDone()) TakeOpenResult();
  return done_;
}

void BundleFileRequest::WaitForCompletion() {
  if (done_) return;
  if (verification_) {
    {
      std::unique_lock lock(verification_->mutex);
      verification_->finished.wait(lock, [this] { return verification_->done.load(std::memory_order_acquire); });
    }
    AfterVerification(true);
    if (done_) return;
  }
  if (open_) {
    open_->WaitForCompletion();
    TakeOpenResult();
  }
}

}  // namespace versioning
