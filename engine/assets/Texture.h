#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Expected.h"

namespace engine {

// Decoded image: RGBA, 8 bits per channel, rows from the top of the image down.
struct TexturePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Largest width or height accepted when decoding, so a damaged header cannot ask for an
// enormous allocation.
inline constexpr int kMaxTextureSize = 16384;

// Decodes PNG or JPEG bytes (through stb_image). Safe to call from worker threads.
Expected<TexturePixels> DecodeImage(std::span<const std::uint8_t> bytes);

// A decoded image.
class Texture : public Asset {
 public:
  // What this class is loaded as.
  static constexpr AssetType kAssetType = AssetType::Texture;

  Texture(std::string name, std::string path, TexturePixels pixels)
      : Asset(std::move(name), std::move(path), kAssetType), pixels_(std::move(pixels)) {}

  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  const std::vector<std::uint8_t>& rgba() const { return pixels_.rgba; }
  // The pixel at column x, row y counted from the top; 0 outside the image or after Destroy.
  std::uint32_t PixelAt(int x, int y) const;

 protected:
  void ReleaseContent() override { pixels_ = {}; }

 private:
  TexturePixels pixels_;
};

}  // namespace engine
