/*
 * Checks the easing curves and the Bezier helpers of Vesper::Easing against numbers worked out
 * independently. Easing::Get turns an enumeration value into a callable, and the tests feed it t
 * at sample points, at both ends and outside the enumeration. The last three tests pass two shared
 * sets of control points to the point and derivative functions. Whether t is clamped differs
 * between these functions, so the tests pin it down for each one they call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uiinput/Easing.h"

namespace {

using engine::Vector3;
using Vesper::Easing;
using Vesper::VesperEase;

// The bound is absolute, so it weighs more on tiny values: at InQuint's 0.00032 it allows about 6
// percent, at 0.5 about 0.004 percent.
constexpr float kCurveTolerance = 2e-5f;

// The rows give double constants. A constant within float's range may be brace-initialised into a
// float, so the curve is handed 0.2f, not 0.2.
struct Sample {
  float t;
  float expected;
};

struct CurveCase {
  VesperEase type;
  const char* name;
  std::vector<Sample> samples;
};

// Expected values computed offline with Python 3 in double precision, each curve written in its usual
// closed form (e.g. OutQuart as 1 - (1 - t)^4, OutElastic as 1 - sin(13*pi/2*(1 - t)) * 2^(-10t),
// InSine as 1 - cos(t*pi/2)) rather than in the form the implementation uses.
const std::vector<CurveCase> kCurves = {
    {VesperEase::Linear, "Linear", {{0.2, 0.2}, {0.5, 0.5}, {0.8, 0.8}}},
    {VesperEase::InQuad, "InQuad", {{0.2, 0.04}, {0.5, 0.25}, {0.8, 0.64}}},
    {VesperEase::OutQuad, "OutQuad", {{0.2, 0.36}, {0.5, 0.75}, {0.8, 0.96}}},
    {VesperEase::InOutQuad, "InOutQuad", {{0.2, 0.08}, {0.5, 0.5}, {0.8, 0.92}}},
    {VesperEase::InCubic, "InCubic", {{0.2, 0.008}, {0.5, 0.125}, {0.8, 0.512}}},
    {VesperEase::OutCubic, "OutCubic", {{0.2, 0.488}, {0.5, 0.875}, {0.8, 0.992}}},
    {VesperEase::InOutCubic, "InOutCubic", {{0.2, 0.032}, {0.5, 0.5}, {0.8, 0.968}}},
    {VesperEase::InQuart, "InQuart", {{0.2, 0.0016}, {0.5, 0.0625}, {0.8, 0.4096}}},
    {VesperEase::OutQuart, "OutQuart", {{0.2, 0.5904}, {0.5, 0.9375}, {0.8, 0.9984}}},
    {VesperEase::InOutQuart, "InOutQuart", {{0.2, 0.0128}, {0.5, 0.5}, {0.8, 0.9872}}},
    {VesperEase::InQuint, "InQuint", {{0.2, 0.00032}, {0.5, 0.03125}, {0.8, 0.32768}}},
    {VesperEase::OutQuint, "OutQuint", {{0.2, 0.67232}, {0.5, 0.96875}, {0.8, 0.99968}}},
    {VesperEase::InOutQuint, "InOutQuint", {{0.2, 0.00512}, {0.5, 0.5}, {0.8, 0.99488}}},
    {VesperEase::InSine, "InSine", {{0.2, 0.04894348}, {0.5, 0.2928932}, {0.8, 0.690983}}},
    {VesperEase::OutSine, "OutSine", {{0.2, 0.309017}, {0.5, 0.7071068}, {0.8, 0.9510565}}},
    {VesperEase::InOutSine, "InOutSine", {{0.2, 0.0954915}, {0.5, 0.5}, {0.8, 0.9045085}}},
    {VesperEase::InCirc, "InCirc", {{0.2, 0.0202041}, {0.5, 0.1339746}, {0.8, 0.4}}},
    {VesperEase::OutCirc, "OutCirc", {{0.2, 0.6}, {0.5, 0.8660254}, {0.8, 0.9797959}}},
    {VesperEase::InOutCirc, "InOutCirc", {{0.2, 0.04174243}, {0.5, 0.5}, {0.8, 0.9582576}}},
    {VesperEase::InExpo, "InExpo", {{0.2, 0.00390625}, {0.5, 0.03125}, {0.8, 0.25}}},
    {VesperEase::OutExpo, "OutExpo", {{0.2, 0.75}, {0.5, 0.96875}, {0.8, 0.9960938}}},
    {VesperEase::InOutExpo, "InOutExpo", {{0.2, 0.0078125}, {0.5, 0.5}, {0.8, 0.9921875}}},
    {VesperEase::InElastic, "InElastic", {{0.2, -0.003160223}, {0.5, -0.02209709}, {0.8, -0.1469463}}},
    {VesperEase::OutElastic, "OutElastic", {{0.2, 1.146946}, {0.5, 1.022097}, {0.8, 1.00316}}},
    {VesperEase::InOutElastic, "InOutElastic", {{0.2, 0.007430129}, {0.5, 0.5}, {0.8, 0.9925699}}},
    {VesperEase::InBack, "InBack", {{0.2, -0.1095571}, {0.5, -0.375}, {0.8, 0.0417718}}},
    {VesperEase::OutBack, "OutBack", {{0.2, 0.9582282}, {0.5, 1.375}, {0.8, 1.109557}}},
    {VesperEase::InOutBack, "InOutBack", {{0.2, -0.1582113}, {0.5, 0.5}, {0.8, 1.158211}}},
    {VesperEase::InBounce, "InBounce", {{0.2, 0.08775623}, {0.5, 0.28125}, {0.8, 0.6975}}},
    // One sample in each of the four arcs.
    {VesperEase::OutBounce, "OutBounce", {{0.2, 0.3025}, {0.6, 0.727}, {0.85, 0.9259557}, {0.95, 0.973}}},
    {VesperEase::InOutBounce, "InOutBounce", {{0.2, 0.1365}, {0.5, 0.5}, {0.8, 0.8635}}},
};

TEST(EasingTest, CurvesMatchIndependentlyComputedValues) {
  // Stops the test before the loop when a row is missing; 31 matches the values 0 to 30 that the
  // next test casts to the enumeration.
  ASSERT_EQ(kCurves.size(), 31u) << "every curve of the enumeration has a row";
  for (const CurveCase& curve : kCurves) {
    const Vesper::EasingFunction f = Easing::Get(curve.type);
    for (const Sample& s : curve.samples)
      EXPECT_NEAR(f(s.t), s.expected, kCurveTolerance) << curve.name << " at t = " << s.t;
  }
}

// Casting from the number reaches the curves without the table, provided the enumeration's values
// run from 0 to 30; 31 already falls back to linear below.
TEST(EasingTest, EveryCurveMapsZeroToZeroAndOneToOne) {
  for (int type = 0; type <= 30; ++type) {
    const Vesper::EasingFunction f = Easing::Get(static_cast<VesperEase>(type));
    EXPECT_NEAR(f(0), 0, 1e-5f) << "curve " << type;
    EXPECT_NEAR(f(1), 1, 1e-5f) << "curve " << type;
  }
}

// Clamping the result to 0..1 would fail both lines: InBack dips to about -0.1096 at 0.2, and
// OutBack reaches about 1.1096 at 0.8.
TEST(EasingTest, BackLeavesTheUnitRange) {
  EXPECT_NEAR(Easing::Get(VesperEase::InBack)(0.2f), -0.11f, 0.005f);
  EXPECT_GT(Easing::Get(VesperEase::OutBack)(0.8f), 1.0f);
}

// Compared exactly because the bare power formula misses the ends: 2^(10(t - 1)) at t = 0 is
// 2^-10, about 0.00098, where 0 is required.
TEST(EasingTest, ExpoIsExactAtItsEnds) {
  EXPECT_EQ(Easing::Get(VesperEase::InExpo)(0), 0.0f);
  EXPECT_EQ(Easing::Get(VesperEase::OutExpo)(1), 1.0f);
  EXPECT_EQ(Easing::Get(VesperEase::InOutExpo)(0), 0.0f);
  EXPECT_EQ(Easing::Get(VesperEase::InOutExpo)(1), 1.0f);
}

TEST(EasingTest, ValuesOutsideTheEnumerationGiveTheLinearCurve) {
  for (int type : {31, -1, 1000}) {
    const Vesper::EasingFunction f = Easing::Get(static_cast<VesperEase>(type));
    // An empty function has to end the test here, before the next line calls it.
    ASSERT_TRUE(f) << type;
    EXPECT_EQ(f(0.3f), 0.3f) << type;
    EXPECT_EQ(f(1.7f), 1.7f) << type << ": t is not clamped";
  }
}

// Checks the components separately and without stopping, so one call can report up to three
// failures, all at lines in this helper.
void ExpectVectorNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

const Vector3 q0{0, 0, 0}, q1{1, 2, 0}, q2{2, 0, 0};
// z is non-zero in c3 alone, so a result's z shows the last point's weight: at t = 0.5 that is
// 1/8, and 2 * 1/8 = 0.25.
const Vector3 c0{0, 0, 0}, c1{0, 1, 0}, c2{1, 1, 0}, c3{1, 0, 2};

TEST(EasingTest, QuadraticPointIsClampedAndMatchesNestedLerp) {
  // The weights at 0.5 are 1/4, 1/2 and 1/4: half of q1 plus a quarter of q2 is (0.5 + 0.5, 1, 0).
  ExpectVectorNear(Easing::GetPointQuadratic(q0, q1, q2, 0.5f), {1, 1, 0});
  ExpectVectorNear(Easing::GetPointQuadratic(q0, q1, q2, -1), q0);
  ExpectVectorNear(Easing::GetPointQuadratic(q0, q1, q2, 2), q2);
  // The values below 0 and above 1 make sure the nested form clamps in the same way as the closed
  // one.
  for (float t : {-0.5f, 0.0f, 0.25f, 0.5f, 0.9f, 1.0f, 1.5f})
    ExpectVectorNear(Easing::GetPointLerp(q0, q1, q2, t), Easing::GetPointQuadratic(q0, q1, q2, t));
}

TEST(EasingTest, QuadraticDerivativeExtrapolatesBeyondOne) {
  // At 0.5 both edges weigh 1: (1, 2, 0) + (1, -2, 0) = (2, 0, 0).
  ExpectVectorNear(Easing::GetFirstDerivativeQuadratic(q0, q1, q2, 0.5f), {2, 0, 0});
  // 2 * (1 - 1.5) * (q1 - q0) + 2 * 1.5 * (q2 - q1); clamping would give 2 * (q2 - q1) = (2, -4, 0).
  ExpectVectorNear(Easing::GetFirstDerivativeQuadratic(q0, q1, q2, 1.5f), {2, -8, 0});
}

TEST(EasingTest, CubicPointAndDerivativeClampT) {
  ExpectVectorNear(Easing::GetPointCubic(c0, c1, c2, c3, 0.5f), {0.5f, 0.75f, 0.25f});
  ExpectVectorNear(Easing::GetPointCubic(c0, c1, c2, c3, 1.5f), c3);
  ExpectVectorNear(Easing::GetPointCubic(c0, c1, c2, c3, -0.5f), c0);
  ExpectVectorNear(Easing::GetFirstDerivativeCubic(c0, c1, c2, c3, 0.5f), {1.5f, 0, 1.5f});
  // Here t is clamped, unlike in the quadratic derivative: 2 becomes 1, which leaves 3 * (c3 - c2)
  // = 3 * (0, -1, 2).
  ExpectVectorNear(Easing::GetFirstDerivativeCubic(c0, c1, c2, c3, 2), {0, -3, 6});
}

}  // namespace
