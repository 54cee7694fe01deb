/*
 * Collects stateless helpers for layout, lookup, hashing, time and plane geometry. The time
 * functions work in whole seconds or 100 ns ticks and take clock and zone from the caller, so
 * their results can be reproduced. The polygon test rests on a chain: IsInPolygon asks intersect
 * about pairs of segments, and intersect combines four ccw orientations. That chain relies on how
 * ccw treats collinear points and segments of zero length, so a change to ccw's cases alters the
 * polygon test too.
 */
#include "common/UtilsClass.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace Vesper {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kDegreesToRadians = 0.017453292f;
// TimestampToDateTime shifts its result by a fixed +8 h, whatever the device's zone.
constexpr std::int64_t kFixedShiftSeconds = 8 * 3600;
// Unix seconds of 0001-01-01 00:00:00 and 9999-12-31 23:59:59, the calendar's range.
constexpr std::int64_t kMinUnixSeconds = -62'135'596'800;
constexpr std::int64_t kMaxUnixSeconds = 253'402'300'799;

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;

// Whole seconds nearest to `ticks`, halves to the even second.
std::int64_t RoundTicksToSeconds(std::int64_t ticks) {
  constexpr std::int64_t kHalf = DateTime::kTicksPerSecond / 2;
  std::int64_t seconds = ticks / DateTime::kTicksPerSecond;
  std::int64_t remainder = ticks % DateTime::kTicksPerSecond;
  // Division truncates toward zero, so a negative count is moved to the second below: -15'000'000
  // ticks give -1 and -5'000'000, then -2 and 5'000'000, and the tie stays at the even -2.
  if (remainder < 0) {
    remainder += DateTime::kTicksPerSecond;
    --seconds;
  }
  if (remainder > kHalf || (remainder == kHalf && seconds % 2 != 0)) ++seconds;
  return seconds;
}

}  // namespace

void UtilsClass::FitScreen(engine::PlacementNode& transform, const engine::Canvas& rootCanvas) {
  engine::PlacementNode* root = transform.FindDeep("@root");
  if (root == nullptr) return;
  auto* rect = root->sceneObject().GetComponent<engine::UIRect>();
  if (rect == nullptr) {
    engine::log::Error("FitScreen: \"@root\" has no UI rectangle");
    return;
  }
  if (!engine::Engine::HasCurrent()) {
    engine::log::Error("FitScreen: no engine runs, the screen is unknown");
    return;
  }
  const engine::Rect safeArea = engine::Engine::Current().screen().safeArea;
  const engine::Rect canvas = rootCanvas.pixelRect();
  // An empty canvas would give infinite anchors; leave the layout as it is.
  if (canvas.width <= 0 || canvas.height <= 0) {
    engine::log::Error("FitScreen: the root canvas has no area");
    return;
  }
  // Anchors are fractions of the canvas: a safe area at y = 100 with height 1800 on a canvas 2000
  // high gives 0.05 and 0.95.
  rect->set_anchorMin({safeArea.x / canvas.width, safeArea.y / canvas.height});
  rect->set_anchorMax({(safeArea.x + safeArea.width) / canvas.width, (safeArea.y + safeArea.height) / canvas.height});
}

const engine::PlacementNode* UtilsClass::FindDescendant(const engine::PlacementNode* from, std::string_view path,
                                                        bool isLog) {
  // The destroyed check comes before Find, so the children of a dead node are not searched.
  if (from == nullptr || from->sceneObject().IsDestroyed()) return nullptr;
  const engine::PlacementNode* found = from->Find(path);
  if (found == nullptr && isLog) engine::log::Error("Get Child Error: " + std::string(path));
  return found;
}

void UtilsClass::ResetLocal(engine::PlacementNode& transform) {
  transform.set_localPosition(Vector3::Zero());
  transform.set_localScale(Vector3::One());
  transform.set_localEulerAngles(Vector3::Zero());
}

void UtilsClass::ResetTransform(engine::PlacementNode& transform, bool selfRotation, bool selfScale) {
  transform.set_localPosition(Vector3::Zero());
  if (!selfRotation) transform.set_localEulerAngles(Vector3::Zero());
  if (!selfScale) transform.set_localScale(Vector3::One());
}

Vector3 UtilsClass::GetVectorFromAngle(float angle) {
  const float radians = angle * kDegreesToRadians;
  return {std::cos(radians), std::sin(radians), 0};
}

std::string UtilsClass::GetHash(const HashAlgorithm& algorithm, std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The null test has to come first, because EVP_Digest needs a digest to work with.
  if (algorithm.Digest() == nullptr ||
      EVP_Digest(bytes.data(), bytes.size(), digest, &length, algorithm.Digest(), nullptr) != 1) {
    engine::log::Error("GetHash: the digest could not be computed");
    return {};
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0xa3 becomes "a3".
    hex.push_back(kHexDigits[digest[i] >> 4]);
    hex.push_back(kHexDigits[digest[i] & 0x0f]);
  }
  return hex;
}

std::int64_t UtilsClass::GetNowTimeStamp(const WallClock& clock, const TimeZone& zone) {
  // Read once, so that the ticks and the zone offset belong to the same instant.
  const auto now = clock.Now();
  const std::int64_t utcTicks = std::chrono::floor<Ticks>(now.time_since_epoch()).count();
  const std::chrono::seconds offset = zone.UtcOffsetAt(std::chrono::floor<std::chrono::seconds>(now));
  return RoundTicksToSeconds(utcTicks + offset.count() * DateTime::kTicksPerSecond);
}

std::optional<DateTime> UtilsClass::TimestampToDateTime(std::int64_t value, const TimeZone& zone) {
  // In a zone 8 hours ahead of UTC in 1970 this is -28'800 and cancels the fixed shift, so value 0
  // gives 1970-01-01 00:00:00; in a UTC zone the same value gives 08:00:00.
  const std::int64_t epochAsUtc = zone.LocalToUtc(std::chrono::seconds(0)).time_since_epoch().count();
  // Bounds first, so that the sum below cannot overflow.
  const bool plausible = value >= kMinUnixSeconds - 2 * kFixedShiftSeconds - 86'400 &&
                         value <= kMaxUnixSeconds + 2 * kFixedShiftSeconds + 86'400;
  // The bounds above leave 144'000 s of slack at either end; the exact range is checked on the sum
  // in the next step.
  const std::int64_t unixSeconds = plausible ? epochAsUtc + value + kFixedShiftSeconds : 0;
  if (!plausible || unixSeconds < kMinUnixSeconds || unixSeconds > kMaxUnixSeconds) {
    engine::log::Error("TimestampToDateTime: " + std::to_string(value) + " is outside the calendar's range");
    return std::nullopt;
  }
  return DateTime::FromTicks(DateTime::kUnixEpochTicks + unixSeconds * DateTime::kTicksPerSecond);
}

std::string UtilsClass::GetTextSpriteTag(std::string_view sfont, std::int32_t index) {
  std::string tag = "<sprite=\"";
  tag.append(sfont);
  tag.append("\" index=");
  tag.append(std::to_string(index));
  tag.push_back('>');
  return tag;
}

// Compares the two halves of the cross product of d1 and d2; the later tests sort out collinear
// points. The y product catches a point behind p0 on a vertical segment, where the x product is 0.
// When p0 equals p1, d1 is zero and the result is 1, or 0 if p2 is that same point.
int UtilsClass::ccw(Vector2 p0, Vector2 p1, Vector2 p2) {
  const Vector2 d1 = p1 - p0;
  const Vector2 d2 = p2 - p0;
  if (d1.x * d2.y > d1.y * d2.x) return 1;
  if (d1.y * d2.y < 0) return -1;
  if (d1.x * d2.y < d1.y * d2.x) return -1;
  if (d1.x * d2.x < 0) return -1;
  if (d1.SqrMagnitude() < d2.SqrMagnitude()) return 1;
  return 0;
}

int UtilsClass::intersect(Line line1, Line line2) {
  const int a = ccw(line1.p1, line1.p2, line2.p1);
  const int b = ccw(line1.p1, line1.p2, line2.p2);
  const int c = ccw(line2.p1, line2.p2, line1.p1);
  const int d = ccw(line2.p1, line2.p2, line1.p2);
  // A zero means that an endpoint lies on the other segment, which counts as touching. Otherwise
  // each segment must have the other's endpoints on opposite sides.
  if (a * b * c * d == 0) return 1;
  return (a * b < 0 && c * d < 0) ? 1 : 0;
}

int UtilsClass::getNextIndex(int n, int current) { return current + 1 == n ? 0 : current + 1; }

// Counts crossings of the ray from the test point along +x. Vertices lying on the ray are skipped; a run
// of skipped vertices counts as a crossing only when the path goes from one side of the ray to the other
// and the run lies on the ray's side (x > 0) of the test point.
bool UtilsClass::IsInPolygon(Vector2 testPoint, std::span<const Vector2> polygon) {
  const int n = static_cast<int>(polygon.size());
  // Work on a moved copy with the test point at the origin: the caller's vertices stay as they are.
  std::vector<Vector2> moved(polygon.size());
  // Both limits start at 0, so the ray and the axis built from them contain the origin.
  float maxX = 0;
  float minX = 0;
  int start = -1;
  for (int i = 0; i < n; ++i) {
    const Vector2 v = polygon[i] - testPoint;
    if (v.x == 0 && v.y == 0) return true;
    moved[i] = v;
    maxX = std::max(maxX, v.x);
    minX = std::min(minX, v.x);
    // Ends as the last vertex off the x axis; the walk below must begin at such a vertex.
    if (v.y != 0) start = i;
  }

  const Line origin{{0, 0}, {0, 0}};
  // With the zero-length segment, a and b are both 1 unless an end of the edge is the origin, so
  // the result is 1 just when the origin lies on the edge.
  for (int i = 0; i < n; ++i)
    if (intersect(origin, Line{moved[i], moved[getNextIndex(n, i)]}) == 1) return true;
  // The polygon is empty or lies flat on the x axis, and its edges have already been tested.
  if (start < 0) return false;

  const Line ray{{0, 0}, {maxX, 0}};
  const Line axis{{minX, 0}, {maxX, 0}};
  int crossings = 0;
  int previousIndex = start;
  Vector2 previous = moved[start];
  // The inner loop cannot run past `start`, whose y is not 0, so the walk returns there with
  // `steps` exactly n.
  for (int steps = 0; steps < n;) {
    const int afterPrevious = getNextIndex(n, previousIndex);
    const float afterPreviousX = moved[afterPrevious].x;
    int current = previousIndex;
    do {
      current = getNextIndex(n, current);
      ++steps;
    } while (moved[current].y == 0);
    const Vector2 reached = moved[current];
    // Opposite signs mean that the path changed sides; a run that only touches the ray and turns
    // back adds nothing.
    if (previous.y * reached.y < 0) {
      if (current == afterPrevious)
        crossings += intersect(Line{previous, reached}, ray);
      else if (afterPreviousX > 0)
        crossings += intersect(Line{previous, reached}, axis);
    }
    previous = reached;
    previousIndex = current;
  }
  // An odd number of crossings means inside.
  return crossings % 2 == 1;
}

}  // namespace Vesper
