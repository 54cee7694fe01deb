/*
 * Checks the list's drag arithmetic as plain functions, with no engine or scene: who owns a first
 * movement, which way it points, and where a scrolled list comes to rest.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "cardtable/ListDragRules.h"

namespace {

using engine::Vector2;

// The direction stays on the list's own axis even when the movement runs across it: {5, 12} on a
// horizontal list is Right because x is positive. Zero along that axis counts as Left or Down.
struct DragCase {
  Vector2 movement;
  bool isVertical;
  bool movesItem;
  DragPosition direction;
};

TEST(ListDragRulesTest, FirstMovementGivesOwnerAndDirection) {
  const std::vector<DragCase> cases = {
      {{5, 12}, false, true, DragPosition::Right}, {{12, 5}, false, false, DragPosition::Right},
      {{8, 8}, false, false, DragPosition::Right},  // diagonal: the list
      {{-6, 2}, false, false, DragPosition::Left}, {{1, 9}, false, true, DragPosition::Right},
      {{0, 9}, false, true, DragPosition::Left},  // straight up on a horizontal list
      {{0, 0}, false, false, DragPosition::Left},  {{12, 5}, true, true, DragPosition::Up},
      {{5, 12}, true, false, DragPosition::Up},    {{3, -1}, true, true, DragPosition::Down},
      {{0, 0}, true, false, DragPosition::Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.movement.x << ", " << c.movement.y << ") vertical " << c.isVertical);
    EXPECT_EQ(cardtable::DragMovesItem(c.movement, c.isVertical), c.movesItem);
    EXPECT_EQ(cardtable::SwipeDirection(c.movement, c.isVertical), c.direction);
  }
}

TEST(ListDragRulesTest, SnapsToTheNearestItemBoundaryHalfWayGoesBack) {
  struct SnapCase {
    float contentX;
    float expected;
  };
  // Boundaries lie at multiples of -200. -310 is past the half-way point -300 and goes on to -400,
  // while -300 itself goes back to -200.
  const std::vector<SnapCase> cases = {{-250, -200}, {-310, -400}, {-300, -200}, {0, 0}, {-99, 0}, {-101, -200}};
  for (const auto& c : cases) EXPECT_EQ(cardtable::SnapTarget(c.contentX, 200, 100), c.expected) << c.contentX;
}

TEST(ListDragRulesTest, NoItemWidthMeansNoSnap) {
  // The answer is no target at all, not 0, since 0 would be a real position: the start of the
  // list.
  for (float width : {0.0f, -200.0f}) EXPECT_EQ(cardtable::SnapTarget(-250, width, width * 0.5f), std::nullopt);
}

}  // namespace
