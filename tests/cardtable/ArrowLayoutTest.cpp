#include <gtest/gtest.h>

#include <array>

#include "cardtable/ArrowLayout.h"

namespace {

using engine::Vector2;
using Vesper::ArrowLayout;
using Vesper::ArrowPose;

constexpr size_t kDefaultEntries = 21;  // 20 segments and the head

std::array<ArrowPose, kDefaultEntries> Layout(Vector2 target) {
  std::array<ArrowPose, kDefaultEntries> poses{};
  ArrowLayout::Compute(ArrowLayout::PlaceControlPoints(target), 0.7f, poses);
  return poses;
}

TEST(ArrowLayoutTest, HeadOnThePointerFirstEntryOnTheOriginScalesRise) {
  const auto poses = Layout({-240, 310});
  EXPECT_EQ(poses[20].position, (Vector2{-240, 310}));
  EXPECT_FLOAT_EQ(poses[20].scale, 0.7f);
  EXPECT_EQ(poses[0].position, (Vector2{0, 0}));
  EXPECT_FLOAT_EQ(poses[0].scale, 0.28f);
  EXPECT_FLOAT_EQ(poses[0].angle, poses[1].angle);
  for (size_t i = 1; i < kDefaultEntries; ++i) EXPECT_GT(poses[i].scale, poses[i - 1].scale) << i;
}

// P1 = (0, 80), P2 = (0, 140): the curve overshoots to about 112.7 at entry 14 and comes back down.
TEST(ArrowLayoutTest, StraightUpOvershootsThenTurnsBack) {
  const auto points = ArrowLayout::PlaceControlPoints({0, 100});
  EXPECT_EQ(points[1], (Vector2{0, 80}));
  EXPECT_EQ(points[2], (Vector2{0, 140}));
  const auto poses = Layout({0, 100});
  for (const auto& pose : poses) EXPECT_FLOAT_EQ(pose.position.x, 0);
  EXPECT_NEAR(poses[14].position.y, 112.7f, 0.05f);
  for (size_t i = 0; i <= 14; ++i) EXPECT_FLOAT_EQ(poses[i].angle, 0) << i;
  for (size_t i = 15; i < kDefaultEntries; ++i) EXPECT_FLOAT_EQ(poses[i].angle, 180) << i;
}

TEST(ArrowLayoutTest, AnglesAreCounterClockwiseFromUp) {
  EXPECT_FLOAT_EQ(ArrowLayout::SignedAngle({0, 1}, {-1, 0}), 90);
  EXPECT_FLOAT_EQ(ArrowLayout::SignedAngle({0, 1}, {1, 0}), -90);
  EXPECT_FLOAT_EQ(ArrowLayout::SignedAngle({0, 1}, {0, 0}), 0);
}

TEST(ArrowLayoutTest, LongArrowsKeepTheScaleFormulaMirroredSegmentsIncluded) {
  std::array<ArrowPose, 40> poses{};  // 39 segments: the first ones pass zero scale
  ArrowLayout::Compute(ArrowLayout::PlaceControlPoints({0, 100}), 0.7f, poses);
  EXPECT_FLOAT_EQ(poses[0].scale, 0.7f * (1 - 0.03f * 39));
  EXPECT_LT(poses[0].scale, 0);
}

}  // namespace
