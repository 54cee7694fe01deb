#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "ui/UiFixture.h"

using engine::Vector2;

namespace {

// A 200 x 200 view at the screen's centre with a 200 x 1000 content column, top aligned.
struct ScrollViewTest : testing::Test, testing_support::UiFixture {
  engine::SceneObject& viewObject = Box("view", {400, 300}, {200, 200});
  engine::ScrollView& view = viewObject.AddComponent<engine::ScrollView>();
  engine::SceneObject& contentObject = viewObject.CreateChild("content");
  engine::UIRect& content = contentObject.AddComponent<engine::UIRect>();

  ScrollViewTest() {
    view.horizontal = false;
    content.set_anchorMin({0, 1});
    content.set_anchorMax({1, 1});
    content.set_pivot({0.5f, 1});
    content.set_sizeDelta({0, 1000});
    view.content = &content;
    Frame();
  }
};

TEST_F(ScrollViewTest, ADragMovesTheContentAndInertiaCarriesItOnUntilItStops) {
  Press({400, 250});
  DragTo({400, 250}, {400, 380}, 6);  // an upward flick of 130 px
  float afterDrag = content.anchoredPosition().y;
  // The drag begins past the threshold, at the first step (a sixth of the way).
  EXPECT_NEAR(afterDrag, 130 - 130.0f / 6, 0.5f) << "the content follows the pointer from where the drag began";
  Release();
  Frames(5);
  float gliding = content.anchoredPosition().y;
  EXPECT_GT(gliding, afterDrag) << "released while moving, it goes on";
  EXPECT_GT(view.velocity.y, 0);
  Frames(600);
  EXPECT_EQ(view.velocity.y, 0) << "inertia stops";
  float rest = content.anchoredPosition().y;
  Frames(10);
  EXPECT_EQ(content.anchoredPosition().y, rest);
  EXPECT_LE(rest, 800.0f) << "within the content";
}

TEST_F(ScrollViewTest, PullingPastTheEndSpringsBackAndClampedStopsAtIt) {
  Press({400, 300});
  DragTo({400, 300}, {400, 200}, 5);  // pull the top of the content down into the view
  EXPECT_LT(content.anchoredPosition().y, 0);
  EXPECT_GT(content.anchoredPosition().y, -90) << "elastic: it gives less than the pointer moved";
  Release();
  Frames(120);
  EXPECT_NEAR(content.anchoredPosition().y, 0, 0.01);
  EXPECT_NEAR(view.verticalNormalizedPosition(), 1, 1e-3) << "the top shows";

  view.movementType = engine::ScrollView::MovementType::Clamped;
  Press({400, 300});
  DragTo({400, 300}, {400, 200}, 5);
  EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-3);
  Release();
  view.set_verticalNormalizedPosition(0);
  EXPECT_NEAR(content.anchoredPosition().y, 800, 1e-3) << "the bottom shows";
}

}  // namespace
