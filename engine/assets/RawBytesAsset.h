#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// An entry's bytes as they are (text, binaries such as the hot-fix module).
class RawBytesAsset : public Asset {
 public:
  // What this class is loaded as.
  static constexpr AssetType kAssetType = AssetType::RawBytes;

  RawBytesAsset(std::string name, std::string path, std::vector<std::uint8_t> bytes)
      : Asset(std::move(name), std::move(path), kAssetType), bytes_(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

 protected:
  void ReleaseContent() override { std::vector<std::uint8_t>().swap(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine
