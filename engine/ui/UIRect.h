#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {

class Camera;
class Canvas;

// A UI rectangle: anchored inside its parent rectangle (or the root canvas), with an offset and a size.
// Anchors are fractions of the parent's size; with min = max the rectangle has a fixed size and
// `sizeDelta` is that size, otherwise `sizeDelta` is added to the anchored span.
//
// The object's local space has its origin at the pivot; the layout writes the pivot's place into the
// placement node's local position, so rotation and scale of the placement node turn and scale the
// rectangle about its pivot. When code moves the placement node itself, the rectangle takes the new
// place over into `anchoredPosition` at the next layout; a change of `anchoredPosition` wins over both.
//
// Every setter that changes a value marks the object's geometry as changed (SceneObject::
// NoteGeometryChange): the layout and the cached results below learn of it from there.
class UIRect : public Component {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vector2 v) { Set(anchorMin_, v); }
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vector2 v) { Set(anchorMax_, v); }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void set_anchoredPosition(Vector2 v) { Set(anchoredPosition_, v); }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vector2 v) { Set(sizeDelta_, v); }
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 v) { Set(pivot_, v); }
  // Both anchors at once (a stretched rectangle is anchorMin {0, 0}, anchorMax {1, 1}).
  void SetAnchors(Vector2 min, Vector2 max) {
    set_anchorMin(min);
    set_anchorMax(max);
  }

  // The rectangle in its own local space (origin at the pivot).
  Rect rect() const;
  // The rectangle laid out in `parent` (given in the same space as the result).
  Rect RectIn(const Rect& parent) const;
  // The parent's rectangle in the parent's local space: the parent rectangle, the root canvas, or empty.
  Rect ParentRect() const;
  // Corners in world space: lower left, upper left, upper right, lower right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The bounding box of the world corners (canvas pixels for a screen canvas).
  Rect WorldRect() const;
  // Whether WorldRect(), seen along the world's z axis, is exactly the rectangle (its corners lie on
  // the box: no turn about z, not edge-on). Then a screen canvas without camera can test a point
  // against the box alone.
  bool WorldRectIsExact() const;

  // Screen point (pixels, origin bottom left) to a point on this rectangle's plane, seen through
  // `camera` (null: a screen canvas without camera, where world units are screen pixels). False when
  // the plane is edge-on to the view.
  bool ScreenPointToWorldPoint(Vector2 screen, const Camera* camera, Vector3& world) const;
  bool ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen, const Camera* camera) const;

  // Writes the layout into the placement node (after the parents', each once); queries do this
  // themselves. Returns rect(). The queries' results are kept until the engine's geometry version
  // moves or the root canvas's screen, scale or camera changes.
  Rect SyncPlacement();
  // The same without asking the root canvas about its inputs (the layout pass and the chain below).
  Rect SyncChain();
  // The same when the parent is laid out already and `parentRect` is its ParentRect() for this
  // rectangle: the root canvas's layout pass goes top-down with it. Returns rect().
  Rect SyncPlacementIn(const Rect& parentRect);
  // Whether the size differs from the one the last size-change notice was sent for (and takes it as
  // sent); the root canvas's layout pass sends notices. `current` is rect().
  bool TakeSizeChange();
  bool TakeSizeChange(const Rect& current);

  template <class B>
  static void Describe(B& b) {
    b.Field("anchorMin", &UIRect::anchorMin, &UIRect::set_anchorMin)
        .Field("anchorMax", &UIRect::anchorMax, &UIRect::set_anchorMax)
        .Field("anchoredPosition", &UIRect::anchoredPosition, &UIRect::set_anchoredPosition)
        .Field("sizeDelta", &UIRect::sizeDelta, &UIRect::set_sizeDelta)
        .Field("pivot", &UIRect::pivot, &UIRect::set_pivot);
  }

 private:
  void Set(Vector2& field, Vector2 value) {
    if (field == value) return;
    field = value;
    NoteChange();
  }
  void NoteChange();
  Vector2 AnchorReference(const Rect& parent) const;
  // This rectangle in its own local space, laid out in `parent`.
  Rect LocalRectIn(const Rect& parent) const;
  // What the queries computed, valid while the engine's geometry version is `version`.
  struct Geometry {
    unsigned long long version = ~0ull;
    Rect local;
    std::array<Vector3, 4> corners;
    Rect world;
    Vector3 planePoint, normal;
    bool exact = false;
    bool flat = false;  // no area
  };
  bool GeometryValid() const;
  // The kept results, brought up to date (the layout synced first).
  const Geometry& Fresh() const;
  // Tells the root canvas to compare its inputs (screen, scaler, camera): a change grows the version.
  void CheckRootCanvas() const;

  mutable Geometry geometry_;
  mutable ObjectRef<Canvas> root_;  // the root canvas above, found at hierarchy version rootVersion_
  mutable unsigned long long rootVersion_ = ~0ull;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  bool synced_ = false;
  Vector2 lastWritten_{};
  Vector2 lastAnchored_{};
  bool notified_ = false;
  Vector2 notifiedSize_{};
};

// A component that wants to know when its object's UI rectangle changes size.
class RectSizeListener {
 public:
  virtual ~RectSizeListener() = default;
  virtual void OnRectSizeChanged() = 0;
};

}  // namespace engine
