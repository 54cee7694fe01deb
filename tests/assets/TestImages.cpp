#include "TestImages.h"

#include <stb_image_write.h>
#include <unistd.h>

#include <atomic>

namespace {
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* bytes = static_cast<std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::uint32_t rgba) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i)
    for (int shift : {24, 16, 8, 0}) pixels.push_back(static_cast<std::uint8_t>(rgba >> shift));
  // Mark the top-left pixel so orientation can be checked.
  pixels[0] = 1;
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(Append, &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, std::uint32_t rgb) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i)
    for (int shift : {16, 8, 0}) pixels.push_back(static_cast<std::uint8_t>(rgb >> shift));
  std::vector<std::uint8_t> out;
  stbi_write_jpg_to_func(Append, &out, width, height, 3, pixels.data(), 95);
  return out;
}
