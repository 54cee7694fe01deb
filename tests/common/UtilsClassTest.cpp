/*
 * These tests check the pure helpers of UtilsClass: a direction from an angle, hex digests, the
 * sprite tag text and the point-in-polygon test. They need no engine, since each call depends on
 * its arguments alone. The hash and polygon tests run through tables of cases, and the polygon
 * shapes are chosen so that vertices and edges fall on the line being tested, where counting
 * crossings most easily goes wrong.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/UtilsClass.h"

namespace {

using engine::Vector2;
using Vesper::HashAlgorithm;
using Vesper::UtilsClass;

// Takes the text's characters as bytes without a terminator. A literal passed here ends at its
// first zero character, so input containing zero bytes has to be written as a byte list.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(UtilsClassTest, VectorFromAngle) {
  const engine::Vector3 up = UtilsClass::GetVectorFromAngle(90);
  // The angle is in degrees and x is its cosine. A right angle has no exact value in radians as a
  // float, so x comes out only close to zero, while the sine rounds to exactly 1.
  EXPECT_NEAR(up.x, 0, 1e-6f);
  EXPECT_EQ(up.y, 1.0f);
  EXPECT_EQ(up.z, 0.0f);

  EXPECT_EQ(UtilsClass::GetVectorFromAngle(0).x, 1.0f);
  EXPECT_EQ(UtilsClass::GetVectorFromAngle(0).y, 0.0f);
  const engine::Vector3 diagonal = UtilsClass::GetVectorFromAngle(45);
  EXPECT_NEAR(diagonal.x, 0.70710677f, 1e-6f);
  EXPECT_NEAR(diagonal.y, 0.70710677f, 1e-6f);
  const engine::Vector3 down = UtilsClass::GetVectorFromAngle(-90);
  EXPECT_NEAR(down.x, 0, 1e-6f);
  EXPECT_EQ(down.y, -1.0f);
}

// Known digests of RFC 1321 / FIPS 180 test inputs.
TEST(UtilsClassTest, HashIsLowerCaseHexOfTheDigest) {
  struct Case {
    HashAlgorithm algorithm;
    std::vector<std::uint8_t> bytes;
    std::string expected;
  } cases[] = {
      {HashAlgorithm::MD5(), {}, "d41d8cd98f00b204e9800998ecf8427e"},
      {HashAlgorithm::MD5(), Bytes("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6"},
      {HashAlgorithm::MD5(), {0x00, 0x01, 0x02, 0xff}, "0416dab819887333af831f8c765ac2ae"},
      {HashAlgorithm::SHA1(), Bytes("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {HashAlgorithm::SHA256(), Bytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  for (const Case& c : cases) {
    const std::string hash = UtilsClass::GetHash(c.algorithm, c.bytes);
    EXPECT_EQ(hash, c.expected);
    // Guards the alphabet separately, so that upper-case digits or separators are reported with
    // the hash itself.
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
  }
  // An MD5 digest has 16 bytes, and two digits for each, leading zeros included, give 32.
  EXPECT_EQ(UtilsClass::GetHash(HashAlgorithm::MD5(), Bytes("any bytes at all")).size(), 32u);
}

// An algorithm built from null gives an empty string and does not throw.
TEST(UtilsClassTest, HashWithoutAnAlgorithmIsEmpty) {
  EXPECT_EQ(UtilsClass::GetHash(HashAlgorithm(nullptr), Bytes("abc")), "");
}

TEST(UtilsClassTest, TextSpriteTag) {
  EXPECT_EQ(UtilsClass::GetTextSpriteTag("emoji", 3), "<sprite=\"emoji\" index=3>");
  // A negative index is written out as it is, neither clamped nor rejected.
  EXPECT_EQ(UtilsClass::GetTextSpriteTag("cards", -12), "<sprite=\"cards\" index=-12>");
}

const std::vector<Vector2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// Its vertices (10,5) and (5,5) lie on the ray of every test point with y = 5.
const std::vector<Vector2> kLShape = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
// The apex (10,5) lies on the ray of test points with y = 5.
const std::vector<Vector2> kTriangle = {{0, 0}, {10, 5}, {0, 10}};
// Touches the line y = 5 with its apex only.
const std::vector<Vector2> kPeak = {{0, 0}, {10, 0}, {5, 5}};
// Three points on one line enclose no area, so only points on the segment itself may count as
// inside.
const std::vector<Vector2> kFlat = {{0, 0}, {10, 0}, {20, 0}};

// Edges and vertices belong to the polygon. From (2,5) in the triangle, a ray to the right meets
// the apex (10,5), where two edges join; counting both would give two crossings and a wrong
// "outside", so one must count. For the peak, both edges at (5,5) lie below the ray of (0,5), so
// they must count as none or as two. The point (7,7) falls in the notch of the L.
TEST(UtilsClassTest, PointInPolygon) {
  struct Case {
    const char* polygonName;
    const std::vector<Vector2>& polygon;
    Vector2 point;
    bool inside;
  } cases[] = {
      {"square", kSquare, {5, 5}, true},       {"square", kSquare, {15, 5}, false},
      {"square", kSquare, {-1, 5}, false},     {"square", kSquare, {10, 5}, true},  // on an edge
      {"square", kSquare, {5, 0}, true},                                            // on an edge
      {"square", kSquare, {0, 0}, true},                                            // a vertex
      {"square", kSquare, {10, 10}, true},                                          // a vertex
      {"square", kSquare, {5, -0.01f}, false}, {"L-shape", kLShape, {2, 5}, true},
      {"L-shape", kLShape, {7, 7}, false},     {"L-shape", kLShape, {12, 5}, false},
      {"L-shape", kLShape, {-1, 5}, false},    {"L-shape", kLShape, {7, 2}, true},
      {"L-shape", kLShape, {2, 8}, true},      {"L-shape", kLShape, {7, 5}, true},  // on the inner edge
      {"triangle", kTriangle, {2, 5}, true},   {"triangle", kTriangle, {12, 5}, false},
      {"peak", kPeak, {0, 5}, false},          {"peak", kPeak, {5, 2}, true},
      {"flat", kFlat, {30, 0}, false},         {"flat", kFlat, {-5, 0}, false},
      {"flat", kFlat, {5, 0}, true},  // on one of its (degenerate) edges
  };
  for (const Case& c : cases) {
    // Copied before the call, so that a reordering or shift of the caller's vertices would be
    // noticed.
    const std::vector<Vector2> before = c.polygon;
    EXPECT_EQ(UtilsClass::IsInPolygon(c.point, c.polygon), c.inside)
        << c.polygonName << " (" << c.point.x << ", " << c.point.y << ")";
    EXPECT_EQ(c.polygon, before) << "the caller's vertices are unchanged";
  }
}

TEST(UtilsClassTest, EmptyOrSinglePointPolygonContainsOnlyThatPoint) {
  // With no vertices there is nothing to be on or in, so even the origin is outside.
  EXPECT_FALSE(UtilsClass::IsInPolygon({0, 0}, {}));
  const std::vector<Vector2> single = {{3, 4}};
  // A single vertex acts as an edge of zero length: the point equal to it is inside, and one unit
  // away is outside.
  EXPECT_TRUE(UtilsClass::IsInPolygon({3, 4}, single));
  EXPECT_FALSE(UtilsClass::IsInPolygon({3, 5}, single));
}

}  // namespace
