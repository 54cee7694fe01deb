/*
 * Draws small UI scenes without a window, saves the result as an image, loads it back and checks
 * single pixels or the columns that text covers. Each test builds its boxes, runs a few frames so
 * that layout and glyphs are ready, then goes through SaveScreenshot() and Load(). Scene positions
 * count y from the bottom while picture rows count from the top, so on the 600-pixel screen scene
 * y becomes row 600 - y; at y 300 both agree.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/TextLabel.h"
#include "engine/window/ScreenCapture.h"
#include "ui/UiFixture.h"
#include "support/TempFolder.h"

namespace {

// Owns a decoded image. If loading fails, the pixels stay null and At() must not be called.
struct Picture {
  int width = 0, height = 0;
  // The memory comes from stb_image, so its own function has to free it.
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  // Colour at x, y counted from the top left, as 0xRRGGBB.
  std::uint32_t At(int x, int y) const {
    // Four bytes a pixel, row after row. There is no range check: x and y must lie inside the
    // picture.
    const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * width + x) * 4;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

Picture Load(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  // The last argument asks for four channels whatever the file holds, which At() relies on;
  // channels receives the file's own count.
  picture.pixels.reset(stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4));
  return picture;
}

// The UI fixture's scene with the GUI (CJK font) painting it headless.
struct ScreenshotTest : testing::Test, testing_support::UiFixture {
  // Declared before the painter, which is built from it.
  std::unique_ptr<engine::ImmediateGui> gui = std::make_unique<engine::ImmediateGui>(*engine);
  std::unique_ptr<engine::HeadlessCanvasPainter> painter =
      std::make_unique<engine::HeadlessCanvasPainter>(*engine, *gui);
  testing_support::TempFolder temp{"ui-shot"};
  std::filesystem::path file = temp / "shot.png";
  // The painter goes before the GUI it was given, and both go while the fixture's engine still
  // exists. After a failure the folder is kept, so the picture can be looked at.
  ~ScreenshotTest() override {
    painter.reset();
    gui.reset();
    if (HasFailure()) temp.Keep();
  }
};

TEST_F(ScreenshotTest, TheHeadlessPictureShowsTurnedImagesFadedGroupsAndChineseText) {
  Box("background", {400, 300}, {800, 600}).GetComponent<engine::Image>()->color = {0, 0, 1, 1};
  auto& turned = Box("turned", {200, 300}, {100, 100});
  turned.GetComponent<engine::Image>()->color = {1, 0, 0, 1};
  // Turned by 45 degrees, the square's corners lie 50 * 1.414 = about 71 px from its centre,
  // straight up, down, left and right.
  turned.placement().set_localEulerAngles({0, 0, 45});
  auto& faded = Box("faded", {600, 300}, {100, 100});
  faded.GetComponent<engine::Image>()->color = {0, 1, 0, 1};
  // Half of green 255 over blue 255 gives about 128 green and 127 blue.
  faded.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  auto& label = Box(canvasObject, "label", {400, 100}, {400, 60}, false).AddComponent<engine::TextLabel>();
  label.text = "正在初始化游戏逻辑";
  label.fontSize = 40;
  label.color = {1, 1, 1, 1};
  Frames(3);  // glyphs asked for in one frame are built for the next
  engine::Status saved = engine::SaveScreenshot(*gui, file);
  ASSERT_TRUE(saved) << saved.error();

  Picture p = Load(file);
  // The size is checked before pixels are read at fixed positions.
  ASSERT_EQ(p.width, 800);
  ASSERT_EQ(p.height, 600);
  EXPECT_EQ(p.At(200, 300), 0xFF0000u) << "the turned square's centre";
  // 65 px above the centre is within the 71 of the turned corner but beyond the 50 of an unturned
  // side.
  EXPECT_EQ(p.At(200, 300 - 65), 0xFF0000u) << "its corner now points up, beyond its unturned half size";
  // 45 px left and 45 up adds up to 90, more than 71, so this point is outside the turned square.
  EXPECT_EQ(p.At(155, 255), 0x0000FFu) << "the unturned corner is background now";
  std::uint32_t blend = p.At(600, 300);
  EXPECT_NEAR(static_cast<int>((blend >> 8) & 0xFF), 128, 3) << "half green over blue";
  EXPECT_NEAR(static_cast<int>(blend & 0xFF), 127, 3);
  int textPixels = 0;
  // The label's scene y 70..130 becomes rows 470..530. The blue background has no red or green, so
  // pixels bright in both belong to the white text.
  for (int y = 600 - 130; y < 600 - 70; ++y)
    for (int x = 200; x < 600; ++x)
      if (std::uint32_t c = p.At(x, y); (c >> 16) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0) ++textPixels;
  EXPECT_GT(textPixels, 200) << "the Chinese text is drawn";
}

// A 4 x 4 texture of four 2 x 2 blocks: red top left, green top right, blue bottom left, white bottom right.
std::shared_ptr<engine::Texture> Quadrants() {
  // 4 x 4 pixels of 4 bytes make 64. The first row in memory is the top one.
  engine::TexturePixels pixels{4, 4, std::vector<std::uint8_t>(64)};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      std::uint32_t c = y < 2 ? (x < 2 ? 0xFF0000u : 0x00FF00u) : (x < 2 ? 0x0000FFu : 0xFFFFFFu);
      // Pixel x 2, y 1 starts at byte (1 * 4 + 2) * 4 = 24.
      std::uint8_t* p = &pixels.rgba[(y * 4 + x) * 4];
      p[0] = c >> 16;
      p[1] = (c >> 8) & 0xFF;
      p[2] = c & 0xFF;
      p[3] = 255;
    }
  return std::make_shared<engine::Texture>("quadrants", "quadrants.png", std::move(pixels));
}

TEST_F(ScreenshotTest, ImagesShowTheirSpritesPartOfTheTextureTintedByTheirColour) {
  auto texture = Quadrants();
  // The images get the addresses of these local sprites, which therefore have to live through the
  // frames and the screenshot.
  engine::Sprite whole("whole", "whole", texture, {0, 0, 4, 4}, {0.5f, 0.5f});
  // Sprite rectangles count from the texture's bottom left, so {2, 0, 2, 2} is the white block;
  // counted from the top it would be the green one.
  engine::Sprite lowerRight("corner", "corner", texture, {2, 0, 2, 2}, {0.5f, 0.5f});
  auto& full = *Box("full", {200, 300}, {200, 200}).GetComponent<engine::Image>();
  full.sprite = &whole;
  auto& part = *Box("part", {600, 300}, {100, 100}).GetComponent<engine::Image>();
  part.sprite = &whole;
  part.overrideSprite = &lowerRight;  // shown instead of the own sprite
  part.color = {1, 1, 0, 1};          // white times yellow
  Frames(2);
  engine::Status saved = engine::SaveScreenshot(*gui, file);
  ASSERT_TRUE(saved) << saved.error();
  Picture p = Load(file);
  // GUI rows count from the top: the full image spans x 100..300, y 200..400.
  EXPECT_EQ(p.At(150, 250), 0xFF0000u);
  // Each quarter of the image is 100 px wide, and these four points are the quarters' centres.
  EXPECT_EQ(p.At(250, 250), 0x00FF00u);
  EXPECT_EQ(p.At(150, 350), 0x0000FFu);
  EXPECT_EQ(p.At(250, 350), 0xFFFFFFu);
  EXPECT_EQ(p.At(600, 300), 0xFFFF00u);
}

TEST_F(ScreenshotTest, AMaskClipsItsSubtreeInThePictureAndForThePointer) {
  Box("background", {400, 300}, {800, 600}).GetComponent<engine::Image>()->color = {0, 0, 1, 1};
  auto& viewport = Box(canvasObject, "viewport", {400, 300}, {100, 100}, false);  // x 350..450
  viewport.AddComponent<engine::RectMask>();
  // Centred in the viewport, the content would reach x 250..550 without the mask. So x 470 lies on
  // the content but outside the mask's 350..450.
  Box(viewport, "content", {0, 0}, {300, 300}).GetComponent<engine::Image>()->color = {1, 0, 0, 1};
  Frames(2);
  engine::Status saved = engine::SaveScreenshot(*gui, file);
  ASSERT_TRUE(saved) << saved.error();
  Picture p = Load(file);
  EXPECT_EQ(p.At(400, 300), 0xFF0000u);
  EXPECT_EQ(p.At(470, 300), 0x0000FFu) << "outside the mask";
  EXPECT_EQ(events.RaycastAt({400, 300}).object->name(), "content");
  // The pointer must agree with the picture: the clipped part of the content doesn't catch it.
  EXPECT_EQ(events.RaycastAt({470, 300}).object->name(), "background");
}

// The leftmost and rightmost columns with text pixels (bright) between two GUI rows; -1 when none.
std::pair<int, int> InkColumns(const Picture& p, int top, int bottom) {
  // Looks at the blue byte alone, so it suits white text on a background with little blue.
  int first = -1, last = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < p.width; ++x)
      if ((p.At(x, y) & 0xFF) > 0x80) {
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
  return {first, last};
}

TEST_F(ScreenshotTest, LabelsSitLeftCentredOrRightInTheirRectanglesLineByLine) {
  struct Row {
    engine::TextAlignment alignment;
    float centreY;
  };
  // The centres are 100 px apart and the labels 60 high, so no label reaches into the rows of
  // another.
  const Row rows[] = {{engine::TextAlignment::Left, 500}, {engine::TextAlignment::Center, 400},
                      {engine::TextAlignment::Right, 300}};
  for (const Row& row : rows) {
    auto& label = Box(canvasObject, "label", {400, row.centreY}, {400, 60}, false).AddComponent<engine::TextLabel>();
    label.text = "WWW";
    label.fontSize = 40;
    label.color = {1, 1, 1, 1};
    label.alignment = row.alignment;
  }
  // Two lines, each centred by its own width.
  auto& wrapped = Box(canvasObject, "wrapped", {400, 150}, {200, 100}, false).AddComponent<engine::TextLabel>();
  // Too wide for 200 px at this size, so it breaks at the space into "WWWW" and "W".
  wrapped.text = "WWWW W";
  wrapped.fontSize = 40;
  wrapped.color = {1, 1, 1, 1};
  wrapped.alignment = engine::TextAlignment::Center;
  Frames(3);
  engine::Status saved = engine::SaveScreenshot(*gui, file);
  ASSERT_TRUE(saved) << saved.error();
  Picture p = Load(file);
  // Centre 500 with 30 px either way is scene y 470..530, which is rows 70..130.
  const auto left = InkColumns(p, 600 - 530, 600 - 470);
  const auto centre = InkColumns(p, 600 - 430, 600 - 370);
  const auto right = InkColumns(p, 600 - 330, 600 - 270);
  ASSERT_GE(left.first, 0);
  // A 400 px wide box centred at 400 spans x 200..600. The 6 px leave room for the blank margin
  // beside a glyph.
  EXPECT_NEAR(left.first, 200, 6) << "from the rectangle's left edge";
  EXPECT_NEAR((centre.first + centre.second) / 2.0, 400, 6) << "about the middle";
  EXPECT_NEAR(right.second, 600, 6) << "to the right edge";
  EXPECT_NEAR(right.second - right.first, left.second - left.first, 2) << "the same text, moved";
  // The wrapped label covers scene y 100..200, so rows 400..500, and row 450 divides its two
  // lines.
  const auto upper = InkColumns(p, 600 - 200, 600 - 150), lower = InkColumns(p, 600 - 150, 600 - 100);
  ASSERT_GE(lower.first, 0) << "the text wrapped onto a second line";
  // If the lines were placed as one block, the single W would sit under the first W of the upper
  // line, far from 400.
  EXPECT_NEAR((upper.first + upper.second) / 2.0, 400, 6);
  EXPECT_NEAR((lower.first + lower.second) / 2.0, 400, 6) << "the short line centred by its own width";
}

TEST_F(ScreenshotTest, ACentredRichLabelFindsItsLinkWhereItIsDrawn) {
  auto& object = Box(canvasObject, "rich", {400, 300}, {400, 40}, false);
  auto& label = object.AddComponent<engine::RichTextLabel>();
  label.text = "<link=go>GO</link>";
  label.fontSize = 30;
  label.alignment = engine::TextAlignment::Center;
  Frames(1);
  // 0 is the index of the first link, and -1 below means no link at that point.
  EXPECT_EQ(label.GetLinkIndexAtPosition({400, 300, 0}, nullptr), 0);
  // x 210 is inside the label's rectangle (200..600), where left-aligned text would begin. A hit
  // here would mean that the link search ignores the alignment.
  EXPECT_EQ(label.GetLinkIndexAtPosition({210, 300, 0}, nullptr), -1) << "the left edge is empty now";
}

}  // namespace
