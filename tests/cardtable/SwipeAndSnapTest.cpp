/*
 * Plays touches on an item inside a horizontal list and checks which direction the item reports
 * and where the list's content comes to rest. Tests either drive the wired item, scroll view and
 * snapper through touch input, or place the content by hand and end a drag on a snapper directly.
 * Content x runs negative as the list scrolls forward, so item n rests at -200 * n.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "CardTableFixture.h"
#include "cardtable/CDragOnCard.h"
#include "cardtable/CFixGridRect.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Vector2;

// A horizontal list 400 px wide with content 2,000 px long, an item on it with a CDragOnCard, and a
// snapper of 200 px items.
struct SwipeAndSnapTest : testing::Test, testing_support::CardTableFixture {
  // These references are initialised in declaration order and build on the ones above them, so an
  // object must stay ahead of its children and components.
  engine::SceneObject& list = Box("list", {400, 300}, {400, 200});
  engine::SceneObject& content = Box(list, "content", {0, 0}, {2000, 200});
  engine::SceneObject& item = Box(content, "item", {0, 0}, {180, 180});
  engine::ScrollView& view = list.AddComponent<engine::ScrollView>();
  CFixGridRect& snapper = list.AddComponent<CFixGridRect>();
  CDragOnCard& drag = item.AddComponent<CDragOnCard>();
  engine::UIRect& contentRect = *content.GetComponent<engine::UIRect>();
  std::vector<DragPosition> reported;

  SwipeAndSnapTest() {
    events.dragThreshold = 5;
    auto& rect = *content.GetComponent<engine::UIRect>();
    // With anchors and pivot on the left edge, x is 0 when the list stands at its start.
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
    rect.set_pivot({0, 0.5f});
    view.content = &rect;
    view.vertical = false;
    // With inertia off, a position that changes after release is the snap's doing.
    view.inertia = false;
    snapper.content = &content;
    snapper.scorllRect = &view;
    snapper.itemWidth = 200;
    drag.m_ScrollRect = &view;
    drag.m_FixGridRect = &snapper;
    drag.DragCallBack = [this](DragPosition p) { reported.push_back(p); };
    Frame();
  }
  void SnapFrom(float x) {
    contentRect.set_anchoredPosition({x, contentRect.anchoredPosition().y});
    engine::PointerEvent e;
    snapper.OnEndDrag(e);
    Frames(15);  // the snap takes 0.2 s
  }
};

TEST_F(SwipeAndSnapTest, SwipeAlongTheListScrollsItSnapsAndReportsLeft) {
  TouchDown(CentreOf(item));
  // Six pixels pass the threshold of 5 and begin the drag.
  TouchMove({-6, 2});
  TouchMove({-30, 0});
  EXPECT_FLOAT_EQ(contentRect.anchoredPosition().x, -30);  // the list follows the finger from the drag's start
  TouchUp();
  EXPECT_EQ(reported, (std::vector<DragPosition>{DragPosition::Left}));
  EXPECT_TRUE(Logged(engine::LogType::Log, "左移"));
  Frames(15);
  EXPECT_FLOAT_EQ(contentRect.anchoredPosition().x, 0);  // -36 rounds back to the first item
}

TEST_F(SwipeAndSnapTest, SwipeAcrossTheListIsTheItemsAndLeavesTheListWhereItWas) {
  // A snap would pull -50 to 0, so staying at -50 shows that none ran.
  contentRect.set_anchoredPosition({-50, contentRect.anchoredPosition().y});
  Swipe(item, {1, 9}, {0, 40});
  EXPECT_EQ(reported, (std::vector<DragPosition>{DragPosition::Right}));
  Frames(15);
  EXPECT_FLOAT_EQ(contentRect.anchoredPosition().x, -50);
}

TEST_F(SwipeAndSnapTest, SnapsToTheNearestItemBoundary) {
  struct Case {
    float from, to;
  };
  // -250 is 1.25 items and goes to 1, -310 is 1.55 and goes to 2; -300 is exactly halfway and
  // settles on the boundary nearer the start.
  for (const Case c : {Case{-250, -200}, Case{-310, -400}, Case{-300, -200}, Case{0, 0}}) {
    SnapFrom(c.from);
    EXPECT_FLOAT_EQ(contentRect.anchoredPosition().x, c.to) << c.from;
  }
}

TEST_F(SwipeAndSnapTest, AListPulledPastItsStartIsLeftToItsOwnReturn) {
  // Unrestricted movement keeps the view from pulling the content back itself, so 60 stays unless
  // the snapper moves it.
  view.movementType = engine::ScrollView::MovementType::Unrestricted;
  SnapFrom(60);
  EXPECT_FLOAT_EQ(contentRect.anchoredPosition().x, 60);
}

TEST_F(SwipeAndSnapTest, WithoutAnItemWidthTheListIsReportedAndNotSnapped) {
  auto& other = Box("other", {400, 300}, {400, 200}).AddComponent<CFixGridRect>();
  other.content = &content;
  other.itemWidth = 0;
  Frame();
  EXPECT_TRUE(Logged(engine::LogType::Error, "请设置Item的宽度"));
  // The same start snaps to -200 when the width is 200.
  contentRect.set_anchoredPosition({-250, contentRect.anchoredPosition().y});
  engine::PointerEvent e;
  other.OnEndDrag(e);
  Frames(15);
  EXPECT_FLOAT_EQ(contentRect.anchoredPosition().x, -250);
}

}  // namespace
