/*
 * Checks curve evaluation against values worked out by hand: the cubic between two keys, the
 * effect of tangents, the wrap modes outside the key range, and unusual key lists. The cases are
 * pure arithmetic on a Curve and need no engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tween/Curve.h"

namespace {

using tween::Curve;
using tween::Keyframe;
using tween::WrapMode;

struct CurveCase {
  const char* name;
  float time;
  float expected;
};

// The carousel's scale curve: 0 at both ends, 1 in the middle, flat tangents, looping.
Curve ScaleCurve() {
  // Tangents left out count as flat; where given, they follow time and value as the slope
  // arriving, then the slope leaving.
  Curve curve({{0, 0}, {0.5f, 1}, {1, 0}});
  curve.preWrapMode = curve.postWrapMode = WrapMode::Loop;
  return curve;
}

TEST(CurveTest, FlatTangentsGiveTheSmoothStepBetweenKeys) {
  const Curve curve = ScaleCurve();
  // The looped times wrap by the span of 1: 1.125 becomes 0.125, and -0.25 becomes 0.75, the
  // middle of the falling segment.
  const std::vector<CurveCase> cases = {
      {"key", 0.5f, 1},
      {"quarter of a rising segment", 0.125f, 0.15625f},  // 3s² - 2s³ at s = 0.25
      {"falling segment", 0.75f, 0.5f},
      {"loop after the end", 1.125f, 0.15625f},
      {"loop before the start", -0.25f, 0.5f},
      {"last key itself", 1.0f, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f) << c.name;
}

TEST(CurveTest, TangentsShapeTheSegment) {
  // Slope 1 leaving (0, 0) and arriving at (1, 1): the straight line.
  const Curve line({{0, 0, 0, 1}, {1, 1, 1, 0}});
  EXPECT_NEAR(line.Evaluate(0.3f), 0.3f, 1e-6f);
  // Slope 2 leaving and 0 arriving: h10 * 2 + h01 at s = 0.5 = 0.25 + 0.5.
  const Curve steep({{0, 0, 0, 2}, {1, 1, 0, 0}});
  EXPECT_NEAR(steep.Evaluate(0.5f), 0.75f, 1e-6f);
}

TEST(CurveTest, WrapModesOutsideTheKeys) {
  Curve curve({{0, 0, 0, 1}, {2, 2, 1, 0}});  // the line y = t on [0, 2]
  // The span is 2. Loop shifts by whole spans, so -0.5 reads 1.5 and 5 reads 1; PingPong reflects
  // at the ends, so 2.5 reads 1.5 and 4, a full trip there and back, reads 0.
  const std::vector<std::pair<WrapMode, std::vector<CurveCase>>> modes = {
      {WrapMode::Clamp, {{"before", -1, 0}, {"after", 3, 2}}},
      {WrapMode::Loop, {{"before", -0.5f, 1.5f}, {"after", 2.5f, 0.5f}, {"two spans on", 5, 1}}},
      {WrapMode::PingPong, {{"before", -0.5f, 0.5f}, {"after", 2.5f, 1.5f}, {"back at the start", 4, 0}}},
  };
  for (const auto& [mode, cases] : modes) {
    curve.preWrapMode = curve.postWrapMode = mode;
    for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
  }
}

TEST(CurveTest, FewKeysAndUnsortedKeys) {
  EXPECT_EQ(Curve().Evaluate(0.5f), 0);
  EXPECT_EQ(Curve({{3, 7}}).Evaluate(-10), 7);
  // Time 1 is given twice and ahead of time 0; one of the two is dropped and the rest sorted.
  const Curve unsorted({{1, 1, 1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
  ASSERT_EQ(unsorted.keys().size(), 2u);
  EXPECT_NEAR(unsorted.Evaluate(0.25f), 0.25f, 1e-6f);
}

}  // namespace
