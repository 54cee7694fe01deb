#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/assets/AsyncRequest.h"
#include "engine/bundle/BundleReader.h"

namespace engine {

class AssetBundle;

// Opening a bundle file asynchronously (AssetBundle::OpenAsync).
class BundleOpenRequest : public AsyncRequest {
  struct Key {};

 public:
  BundleOpenRequest(Key, std::filesystem::path file, std::uint64_t offset);
  static std::shared_ptr<BundleOpenRequest> Start(std::filesystem::path file, std::uint64_t offset);

  // The opened bundle once done; empty when the open failed (see error()).
  const std::shared_ptr<AssetBundle>& bundle() const { return bundle_; }

 protected:
  void OnWorkDone() override;

 private:
  struct Work {
    std::filesystem::path file;
    std::uint64_t offset = 0;
    std::optional<Expected<BundleReader>> result;
  };
  std::shared_ptr<Work> work_;
  std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace engine
