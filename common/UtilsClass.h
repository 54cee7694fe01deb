#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/PlacementNode.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector.h"
#include "common/DateTime.h"
#include "common/HashAlgorithm.h"
#include "common/Line.h"
#include "common/TimeZone.h"
#include "common/WallClock.h"

namespace engine {
class Canvas;
}

namespace Vesper {

// Small utility operations shared by the shell and offered to the hot-fix module.
class UtilsClass {
 public:
  UtilsClass() = delete;

  // Fits the "@root" element under `transform` to the screen's safe area by setting its anchors to the safe
  // area's share of the root canvas's pixel rectangle. Does nothing when there is no "@root".
  static void FitScreen(engine::PlacementNode& transform, const engine::Canvas& rootCanvas);

  // The component of kind T on the descendant of `findTrans` at the relative path `uri` ("a/b/c", one
  // level per step). Null when `findTrans` is null, the path does not exist (logged if `isLog`) or the
  // descendant has no such component.
  template <class T>
  static T* GetChildComponent(const engine::PlacementNode* findTrans, std::string_view uri, bool isLog) {
    const engine::PlacementNode* child = FindDescendant(findTrans, uri, isLog);
    return child ? child->sceneObject().GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* GetChildComponent(std::string_view uri, const engine::PlacementNode* findTrans, bool isLog) {
    return GetChildComponent<T>(findTrans, uri, isLog);
  }

  // Local position (0, 0, 0), local scale (1, 1, 1), local rotation angles (0, 0, 0).
  static void ResetLocal(engine::PlacementNode& transform);
  // Local position (0, 0, 0); rotation and scale reset too unless the flags keep the node's own.
  static void ResetTransform(engine::PlacementNode& transform, bool selfRotation, bool selfScale);

  // Unit direction in the XY plane for an angle in degrees.
  static engine::Vector3 GetVectorFromAngle(float angle);

  // Digest of `bytes` as lower-case hex, two digits per byte; empty (and logged) if the digest fails.
  static std::string GetHash(const HashAlgorithm& algorithm, std::span<const std::uint8_t> bytes);

  // Seconds from 1970-01-01 00:00:00 to the current local wall-clock time, both read without a zone,
  // rounded to the nearest second (ties to even): the Unix time plus the zone's offset.
  static std::int64_t GetNowTimeStamp(const WallClock& clock = WallClock::System(),
                                      const TimeZone& zone = TimeZone::Local());

  // 1970-01-01 00:00:00 read as local time and converted to UTC, plus `value` seconds, plus 8 hours.
  // Empty (and logged) when the result falls outside the calendar's range.
  static std::optional<DateTime> TimestampToDateTime(std::int64_t value, const TimeZone& zone = TimeZone::Local());

  // The rich-text tag that shows sprite `index` of the sprite asset `sfont`.
  static std::string GetTextSpriteTag(std::string_view sfont, std::int32_t index);

  // Whether `testPoint` lies inside the polygon or on its boundary. The polygon is only read.
  static bool IsInPolygon(engine::Vector2 testPoint, std::span<const engine::Vector2> polygon);

  // The descendant of `from` at the "/"-separated `path` (the lookup GetChildComponent makes for any
  // component kind, also the module's); null, logged when `isLog`, when there is none.
  static const engine::PlacementNode* FindDescendant(const engine::PlacementNode* from, std::string_view path,
                                                     bool isLog);

 private:
  // Orientation of p2 against the directed segment p0 -> p1: 1 counter-clockwise or collinear beyond p1,
  // -1 clockwise or collinear behind p0, 0 on the segment.
  static int ccw(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2);
  // 1 if the two closed segments share a point, else 0.
  static int intersect(Line line1, Line line2);
  // Index after `current` in a closed ring of `n` vertices.
  static int getNextIndex(int n, int current);
};

}  // namespace Vesper
