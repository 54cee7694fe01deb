#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/bundle/BundleWriter.h"

// Encoded test images with known pixels.
std::vector<std::uint8_t> EncodePng(int width, int height, std::uint32_t rgba);
std::vector<std::uint8_t> EncodeJpeg(int width, int height, std::uint32_t rgb);

// A fresh folder under the build tree, removed at the end of the test.
class AssetsTempDir {
 public:
  AssetsTempDir();
  ~AssetsTempDir();
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
