/*
 * Opens a bundle file on a worker and wraps it in an AssetBundle on the main thread. The file,
 * offset and result live in a Work shared with the task, so the task does not need the request
 * itself.
 */
#include "engine/assets/BundleOpenRequest.h"

#include "engine/assets/AssetBundle.h"

namespace engine {

BundleOpenRequest::BundleOpenRequest(Key, std::filesystem::path file, std::uint64_t offset)
    : work_(std::make_shared<Work>()) {
  work_->file = std::move(file);
  work_->offset = offset;
}

std::shared_ptr<BundleOpenRequest> BundleOpenRequest::Start(std::filesystem::path file, std::uint64_t offset) {
  auto request = std::make_shared<BundleOpenRequest>(Key{}, std::move(file), offset);
  request->StartOnWorker([work = request->work_] { work->result = BundleReader::Open(work->file, work->offset); });
  return request;
}

void BundleOpenRequest::OnWorkDone() {
  auto& result = *work_->result;
  if (!result) {
    SetError(result.error());
    return;
  }
  std::string error;
  // The reader is moved out of the Work before the Work is dropped.
  bundle_ = std::make_shared<AssetBundle>(AssetBundle::Key{}, std::make_shared<const BundleReader>(std::move(*result)));
  work_.reset();
}

}  // namespace engine
