// A layout authored for a reference resolution, on screens of other sizes and aspects: the scale
// per match mode, the canvas's size in canvas units, what the pointer hits, the size text is drawn at,
// and the safe area.
#include <gtest/gtest.h>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/TextLabel.h"
#include "engine/window/CanvasRenderer.h"
#include "ui/UiFixture.h"

using engine::ScreenMatchMode;
using engine::Vector2;

namespace {

TEST(CanvasScalerTest, TheScaleFollowsTheMatchMode) {
  struct Case {
    ScreenMatchMode mode;
    float match;
    Vector2 screen;
    float scale;
  } cases[] = {
      {ScreenMatchMode::MatchWidthOrHeight, 0, {540, 960}, 0.75f},      // by width: 540 / 720
      {ScreenMatchMode::MatchWidthOrHeight, 1, {540, 960}, 960.0f / 720},
      {ScreenMatchMode::MatchWidthOrHeight, 0.5f, {360, 1440}, 1},      // halved and doubled cancel out
      {ScreenMatchMode::Expand, 0, {540, 960}, 0.75f},                  // the whole reference stays on screen
      {ScreenMatchMode::Expand, 0, {1920, 1080}, 1.5f},
      {ScreenMatchMode::Expand, 0, {800, 600}, 600.0f / 720},
      {ScreenMatchMode::Shrink, 0, {1920, 1080}, 1920.0f / 720},
      {ScreenMatchMode::Expand, 0, {0, 600}, 1},                        // no area: unscaled
  };
  for (const auto& c : cases) {
    engine::CanvasScaler scaler;
    scaler.referenceResolution = {720, 720};
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-4) << c.screen.x << "x" << c.screen.y;
  }
}

// On an 800 x 600 screen a 720 x 720 reference expands to a canvas of 960 x 720 units shown at
// 600 / 720 pixels per unit: a box anchored to the right edge stays on screen, the pointer finds it
// where it is drawn, its text is drawn at the scaled size, and the safe area is followed.
TEST(CanvasScalerTest, AScaledCanvasIsLaidOutHitAndDrawnInItsOwnUnits) {
  testing_support::UiFixture f;
  auto& scaler = f.canvasObject.AddComponent<engine::CanvasScaler>();
  scaler.referenceResolution = {720, 720};
  scaler.screenMatchMode = ScreenMatchMode::Expand;
  auto& safe = f.canvasObject.CreateChild("Safe").AddComponent<engine::UIRect>();
  scaler.safeArea = &safe;
  auto& box = f.Box("box", {0, 0}, {120, 60});
  auto& rect = *box.GetComponent<engine::UIRect>();
  rect.SetAnchors({1, 0.5f}, {1, 0.5f});
  rect.set_anchoredPosition({-60, 0});  // its right edge on the canvas's right edge
  auto& label = box.AddComponent<engine::TextLabel>();
  label.text = "x";
  label.fontSize = 30;
  f.engine->screen().safeArea = {0, 30, 800, 540};
  f.Frame();

  const float scale = 600.0f / 720;
  EXPECT_NEAR(f.canvas.LocalRect().width, 960, 1e-3);
  EXPECT_NEAR(f.canvas.LocalRect().height, 720, 1e-3);
  const engine::Rect world = rect.WorldRect();
  EXPECT_NEAR(world.x + world.width, 800, 1e-2);
  EXPECT_NEAR(world.width, 120 * scale, 1e-2);
  EXPECT_TRUE(rect.ContainsScreenPoint({790, 300}, nullptr));
  EXPECT_FALSE(rect.ContainsScreenPoint({800 - 120 * scale - 2, 300}, nullptr));

  engine::CanvasRenderer renderer;
  float drawnSize = 0;
  for (const auto& p : renderer.Collect(f.engine->scenes(), f.engine->screen()))
    if (p.kind == engine::CanvasPrimitive::Kind::Text) drawnSize = p.fontSize;
  EXPECT_NEAR(drawnSize, 30 * scale, 1e-2);

  EXPECT_NEAR(safe.anchorMin().y, 30.0f / 600, 1e-4);
  EXPECT_NEAR(safe.anchorMax().y, 570.0f / 600, 1e-4);
  EXPECT_NEAR(safe.anchorMax().x, 1, 1e-4);
}

}  // namespace
