#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleOpenRequest.h"
#include "engine/core/Expected.h"
#include "versioning/format/BundleFileCheck.h"

namespace versioning {

// Opens a bundle file asynchronously after checking it against its record: the content hash
// is computed on an asset worker (unless the file was checked earlier in the run), then the
// engine opens the bundle. Polled on the main thread through IsDone(); a routine can wait for
// it. A file that fails the check is not opened.
class BundleFileRequest {
  struct Key {};

 public:
  struct Target {
    std::filesystem::path file;
    std::uint64_t offset = 0;  // where the bundle starts in the file
    std::int64_t size = 0;
    std::string hash;
  };

  BundleFileRequest(Key, std::shared_ptr<BundleFileCheck> check, Target target);
  static std::shared_ptr<BundleFileRequest> Start(std::shared_ptr<BundleFileCheck> check, Target target);

  bool IsDone();
  // Blocks until the request is done (synchronous loads).
  void WaitForCompletion();
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // The opened bundle once done; empty on failure (see error()).
  const std::shared_ptr<engine::AssetBundle>& bundle() const { return bundle_; }
  const std::string& error() const { return error_; }
  // Whether the file failed its check against the record (and was not opened).
  bool refusedByCheck() const { return refusedByCheck_; }

 private:
  struct Verification {
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<bool> done{false};
    engine::Status result = engine::Status::Ok();
  };
  void StartVerification();
  // Main thread, once the check is over: fail or start opening.
  void AfterVerification(bool waitNow);
  void TakeOpenResult();

  std::shared_ptr<BundleFileCheck> check_;
  Target target_;
  std::shared_ptr<Verification> verification_;
  std::shared_ptr<engine::BundleOpenRequest> open_;
  std::shared_ptr<engine::AssetBundle> bundle_;
  std::string error_;
  bool done_ = false;
  bool refusedByCheck_ = false;
};

}  // namespace versioning
