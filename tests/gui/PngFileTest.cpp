// Pictures written as PNG files read back, pixel for pixel, with the image library's decoder.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <memory>
#include <vector>

#include "engine/window/PngFile.h"
#include "support/RandomBytes.h"
#include "support/TempFolder.h"

namespace {

using engine::WritePng;

// Covers a single pixel, a single column, a single row and a larger odd-sized picture; 257 x 33
// with four bytes a pixel makes 33924 bytes. Alpha bytes vary too, so colour under a transparent
// pixel has to survive unchanged.
TEST(PngFileTest, PicturesOfEachShapeReadBackExactly) {
  testing_support::TempFolder folder("png");
  const struct {
    int width, height;
  } shapes[] = {{1, 1}, {1, 7}, {7, 1}, {3, 2}, {257, 33}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    // The second argument differs for each shape: 1x7 gives 1007 and 7x1 gives 7001.
    const std::string bytes = testing_support::RandomBytes(static_cast<size_t>(shape.width) * shape.height * 4,
                                                           static_cast<unsigned>(shape.width * 1000 + shape.height));
    const std::vector<unsigned char> pixels(bytes.begin(), bytes.end());
    const auto file = folder / "picture.png";
    ASSERT_TRUE(WritePng(file, shape.width, shape.height, pixels).ok());

    int width = 0, height = 0, channels = 0;
    // The decoder allocates the pixels, so its own free function is the deleter.
    std::unique_ptr<unsigned char, void (*)(void*)> read(stbi_load(file.c_str(), &width, &height, &channels, 4),
                                                         stbi_image_free);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    EXPECT_EQ(width, shape.width);
    EXPECT_EQ(height, shape.height);
    // Asking for four channels shapes the returned pixels only; this value is the count stored in
    // the file.
    EXPECT_EQ(channels, 4);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), read.get())) << "the pixels differ";
  }
}

TEST(PngFileTest, WhatCannotBeWrittenIsAFailureWithItsReason) {
  testing_support::TempFolder folder("png");
  // Exactly one pixel of four bytes: enough for 1x1, but half of the eight bytes that 2x1 needs.
  const std::vector<unsigned char> pixel = {1, 2, 3, 4};
  const struct {
    const char* name;
    std::filesystem::path file;
    int width, height;
    const char* reason;
  } cases[] = {
      {"no area", folder / "a.png", 0, 1, "has no area"},
      {"too few pixels", folder / "b.png", 2, 1, "do not fill a 2x1 picture"},
      {"no such folder", folder / "missing" / "c.png", 1, 1, "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto written = WritePng(c.file, c.width, c.height, pixel);
    // Stops the case before the reason is read from a result that holds none.
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(c.reason), std::string::npos) << written.error();
  }
}

}  // namespace
