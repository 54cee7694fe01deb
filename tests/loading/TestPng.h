/*
 * Builds a PNG in memory for tests that need image bytes: stb compresses a uniform four-channel
 * buffer and its callback gathers the output in a string.
 */
#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A PNG of `width` x `height` opaque grey pixels.
inline std::string EncodePng(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width * height * 4), 0x80);
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appending keeps the result right however many pieces the writer hands over.
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
      },
      &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

}  // namespace testing_support
