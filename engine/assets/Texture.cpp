/*
 * Turns PNG or JPEG bytes into RGBA pixels and looks up single pixels in the result. The header is
 * read before the pixels, so the size limit applies before the full decode allocates its buffer.
 */
#include "engine/assets/Texture.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace engine {

Expected<TexturePixels> DecodeImage(std::span<const std::uint8_t> bytes) {
  using Result = Expected<TexturePixels>;
  // stb_image takes the length as an int, so a longer span must be refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return Result::Failure("not an image");
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
    return Result::Failure(std::string("not a PNG or JPEG image (") + stbi_failure_reason() + ")");
  if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize)
    return Result::Failure("image of " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels is larger than " + std::to_string(kMaxTextureSize));
  // The final 4 makes stb_image expand the output to RGBA, while channels reports the file's own
  // count; the copy below must therefore multiply by 4, not by channels.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  if (data == nullptr) return Result::Failure(std::string("cannot decode the image (") + stbi_failure_reason() + ")");
  TexturePixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return pixels;
}

std::uint32_t Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixels_.width || y >= pixels_.height) return 0;
  const std::uint8_t* p = pixels_.rgba.data() + (static_cast<std::size_t>(y) * pixels_.width + x) * 4;
  // Red lands in the top byte: 255, 128, 0, 255 gives 0xFF8000FF.
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace engine
