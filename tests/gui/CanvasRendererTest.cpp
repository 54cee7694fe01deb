/*
 * Checks which primitives the renderer gathers from a scene's canvases, in which order and at
 * which rectangles, by inspecting the collected list and painting nothing. A case places elements
 * under a canvas on an 800 x 600 screen, gives them something to draw, then collects and compares.
 * Layout goes in with y pointing up from the bottom left, while the collected rectangles have y
 * pointing down from the top left, so many expected numbers are subtractions from 600. The list is
 * in drawing order, which is why the cases compare by index. A later collection reflects component
 * changes made since the last one.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIRect.h"
#include "engine/window/CanvasRenderer.h"

using engine::CanvasPrimitive;
using engine::Rect;
using engine::Vector2;

namespace {

struct CanvasFixture : testing_support::EngineFixture {
  // Declared before the canvas because members initialise in declaration order and the canvas is
  // added to this object.
  engine::SceneObject& root = scene().CreateObject("Canvas");
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  engine::CanvasRenderer renderer;

  // Fixes the screen size that all expected rectangles below are worked out from.
  CanvasFixture() { engine->screen().Resize(800, 600); }

  // Adds only the layout rectangle, so an element draws nothing until a case gives it an image,
  // label or slider. The size is a delta on top of the anchor span: with equal anchors it is the
  // size itself, with stretched anchors it is added to the span.
  engine::SceneObject& Element(engine::SceneObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    auto& object = parent.CreateChild(name);
    auto& rect = object.AddComponent<engine::UIRect>();
    rect.set_anchorMin(anchorMin);
    rect.set_anchorMax(anchorMax);
    rect.set_anchoredPosition(position);
    rect.set_sizeDelta(size);
    rect.set_pivot(pivot);
    return object;
  }
  std::vector<CanvasPrimitive> Collect() const { return renderer.Collect(engine->scenes(), engine->screen()); }
};

// For the bottom-left box the top edge is 20 + 50 = 70 above the bottom, giving y = 600 - 70 =
// 530. The top strip spans the 800 wide screen with a delta of -40, so it is 760 wide and, centred
// by its pivot, starts at 20.
TEST(CanvasRendererTest, RectanglesComeFromAnchorsWithTheOriginMovedToTheTop) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, position, size, pivot;
    Rect gui;  // top-left origin, y down, on an 800 x 600 screen
  } cases[] = {
      {"bottom-left box", {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0}, {10, 530, 100, 50}},
      {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}, {300, 250, 200, 100}},
      {"stretched full screen", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0, 800, 600}},
      {"top strip with margins", {0, 1}, {1, 1}, {0, 0}, {-40, 60}, {0.5f, 1}, {20, 0, 760, 60}},
      {"bottom-right label", {1, 0}, {1, 0}, {0, 0}, {420, 32}, {1, 0}, {380, 568, 420, 32}},
  };
  // A new fixture per row keeps earlier elements out of the collected list, so exactly one
  // primitive is expected.
  for (const auto& c : cases) {
    CanvasFixture f;
    auto& object = f.Element(f.root, c.name, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
    object.AddComponent<engine::Image>().color = {1, 0, 0, 1};
    auto primitives = f.Collect();
    ASSERT_EQ(primitives.size(), 1u) << c.name;
    EXPECT_EQ(primitives[0].kind, CanvasPrimitive::Kind::Fill);
    EXPECT_EQ(primitives[0].rect, c.gui) << c.name;
    EXPECT_EQ(primitives[0].source, &object);
  }
}

// The panel's top edge is at 100 + 100 = 200 from the bottom, so y = 400. The inner strip takes
// the panel's full width of 200 and hangs 20 down from that edge, so both share x and y.
TEST(CanvasRendererTest, ChildrenLieInTheirParentAndDrawAboveIt) {
  CanvasFixture f;
  auto& panel = f.Element(f.root, "panel", {0, 0}, {0, 0}, {100, 100}, {200, 100}, {0, 0});
  panel.AddComponent<engine::Image>();
  auto& inner = f.Element(panel, "inner", {0, 1}, {1, 1}, {0, 0}, {0, 20}, {0.5f, 1});  // top strip of the panel
  inner.AddComponent<engine::Image>();
  auto primitives = f.Collect();
  ASSERT_EQ(primitives.size(), 2u);
  EXPECT_EQ(primitives[0].source, &panel);
  EXPECT_EQ(primitives[0].rect, (Rect{100, 400, 200, 100}));
  EXPECT_EQ(primitives[1].rect, (Rect{100, 400, 200, 20}));
}

TEST(CanvasRendererTest, InactiveObjectsDisabledElementsAndClearColoursDrawNothing) {
  CanvasFixture f;
  auto& hidden = f.Element(f.root, "hidden", {0, 0}, {1, 1}, {}, {});
  hidden.AddComponent<engine::Image>();
  f.Element(hidden, "child of hidden", {0, 0}, {1, 1}, {}, {}).AddComponent<engine::Image>();
  // The child stays active itself; it must vanish because its parent is inactive.
  hidden.SetActive(false);
  f.Element(f.root, "disabled", {0, 0}, {1, 1}, {}, {}).AddComponent<engine::Image>().set_enabled(false);
  // Zero alpha alone is enough to drop an image that is otherwise active and enabled.
  f.Element(f.root, "faded", {0, 0}, {1, 1}, {}, {}).AddComponent<engine::Image>().color = {1, 1, 1, 0};
  f.Element(f.root, "empty label", {0, 0}, {1, 1}, {}, {}).AddComponent<engine::TextLabel>();
  EXPECT_TRUE(f.Collect().empty());
}

// The front image is created before the back one, yet order 1 comes ahead of order 5 in the list.
TEST(CanvasRendererTest, CanvasesDrawInSortingOrder) {
  CanvasFixture f;
  auto& front = f.scene().CreateObject("front");
  front.AddComponent<engine::Canvas>().sortingOrder = 5;
  f.Element(front, "front image", {0, 0}, {1, 1}, {}, {}).AddComponent<engine::Image>();
  f.Element(f.root, "back image", {0, 0}, {1, 1}, {}, {}).AddComponent<engine::Image>();
  f.canvas.sortingOrder = 1;
  auto primitives = f.Collect();
  ASSERT_EQ(primitives.size(), 2u);
  EXPECT_EQ(primitives[0].source->name(), "back image");
  EXPECT_EQ(primitives[1].source->name(), "front image");
}

// The bar carries no image, so its track and fill come from the slider; the handle's image is the
// third primitive.
TEST(CanvasRendererTest, ASliderFillsToItsValueAndItsHandleRidesThere) {
  CanvasFixture f;
  auto& bar = f.Element(f.root, "Slider", {0.1f, 0.12f}, {0.9f, 0.12f}, {}, {0, 24});
  auto& slider = bar.AddComponent<engine::Slider>();
  auto& area = f.Element(bar, "Handle Slide Area", {0, 0}, {1, 1}, {}, {});
  auto& handle = f.Element(area, "Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {48, 48});
  handle.AddComponent<engine::Image>();
  // A quarter of the 640 wide track is 160, which is the fill's width and puts the handle's centre
  // at x = 240.
  slider.set_value(0.25f);

  auto primitives = f.Collect();
  ASSERT_EQ(primitives.size(), 3u);
  // The bar: 80..720 across, centred 72 px above the bottom, 24 high.
  const Rect track{80, 600 - 72 - 12, 640, 24};
  EXPECT_EQ(primitives[0].rect, track);
  EXPECT_EQ(primitives[1].rect, (Rect{80, track.y, 160, 24}));
  EXPECT_EQ(primitives[2].source, &handle);
  // The 48 pixel handle is centred on the end of the fill, and being twice the track's height it
  // sticks out 12 above and below.
  EXPECT_EQ(primitives[2].rect, (Rect{80 + 160 - 24, track.y - 12, 48, 48}));

  slider.set_value(0);
  primitives = f.Collect();
  ASSERT_EQ(primitives.size(), 2u) << "an empty fill is not drawn";
  // At value 0 the handle's centre sits on the track's left edge, so half of it hangs outside.
  EXPECT_EQ(primitives[1].rect.x, 80 - 24);
}

TEST(CanvasRendererTest, LabelsBecomeTextInTheirRectangle) {
  CanvasFixture f;
  auto& tipObject = f.Element(f.root, "tip", {0.1f, 0.17f}, {0.9f, 0.17f}, {}, {0, 40});
  auto& tip = tipObject.AddComponent<engine::RichTextLabel>();
  tip.text = "<color=#ffcc00>获取</color>版本信息...";
  tip.fontSize = 28;
  auto& version = f.Element(f.root, "Version", {1, 0}, {1, 0}, {}, {420, 32}, {1, 0}).AddComponent<engine::TextLabel>();
  version.text = "版本 v1.0.0    资源 r1";
  auto primitives = f.Collect();
  ASSERT_EQ(primitives.size(), 2u);
  EXPECT_EQ(primitives[0].kind, CanvasPrimitive::Kind::Text);
  EXPECT_TRUE(primitives[0].rich);
  EXPECT_EQ(primitives[0].text, tip.text);
  EXPECT_EQ(primitives[0].fontSize, 28);
  // The anchor height of 0.17 is 102 above the bottom; half the label's height of 40 lifts the top
  // edge another 20.
  EXPECT_EQ(primitives[0].rect, (Rect{80, 600 - 102 - 20, 640, 40}));
  EXPECT_FALSE(primitives[1].rich);
  EXPECT_EQ(primitives[1].rect, (Rect{380, 568, 420, 32}));
}

}  // namespace
