#include "engine/ui/UIRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

const Canvas* DrivingCanvas(const SceneObject& object) {
  auto* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->drivesOwnRect() ? canvas : nullptr;
}

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void UIRect::NoteChange() { sceneObject().NoteGeometryChange(); }

Rect UIRect::RectIn(const Rect& parent) const {
  float minX = parent.x + parent.width * anchorMin_.x;
  float minY = parent.y + parent.height * anchorMin_.y;
  float maxX = parent.x + parent.width * anchorMax_.x;
  float maxY = parent.y + parent.height * anchorMax_.y;
  float width = (maxX - minX) + sizeDelta_.x;
  float height = (maxY - minY) + sizeDelta_.y;
  float pivotX = minX + (maxX - minX) * pivot_.x + anchoredPosition_.x;
  float pivotY = minY + (maxY - minY) * pivot_.y + anchoredPosition_.y;
  return {pivotX - width * pivot_.x, pivotY - height * pivot_.y, width, height};
}

Vector2 UIRect::AnchorReference(const Rect& parent) const {
  float minX = parent.x + parent.width * anchorMin_.x, maxX = parent.x + parent.width * anchorMax_.x;
  float minY = parent.y + parent.height * anchorMin_.y, maxY = parent.y + parent.height * anchorMax_.y;
  return {minX + (maxX - minX) * pivot_.x, minY + (maxY - minY) * pivot_.y};
}

Rect UIRect::ParentRect() const {
  SceneObject* parent = sceneObject().parent();
  if (!parent) return {};
  if (const Canvas* canvas = DrivingCanvas(*parent)) return canvas->LocalRect();
  if (auto* rect = parent->GetComponent<UIRect>()) return rect->rect();
  return {};
}

Rect UIRect::LocalRectIn(const Rect& parent) const {
  Rect inParent = RectIn(parent);
  return {-inParent.width * pivot_.x, -inParent.height * pivot_.y, inParent.width, inParent.height};
}

Rect UIRect::rect() const {
  CheckRootCanvas();
  if (GeometryValid()) return geometry_.local;
  if (const Canvas* canvas = DrivingCanvas(sceneObject())) return canvas->LocalRect();
  return LocalRectIn(ParentRect());
}

void UIRect::CheckRootCanvas() const {
  if (!Engine::HasCurrent()) return;
  const unsigned long long version = Engine::Current().hierarchyVersion();
  if (rootVersion_ != version) {
    Canvas* canvas = Canvas::FindInParents(sceneObject());
    root_ = canvas ? canvas->rootCanvas() : nullptr;
    rootVersion_ = version;
  }
  if (const Canvas* root = root_.get()) root->CheckInputs();
}

bool UIRect::GeometryValid() const {
  if (!Engine::HasCurrent() || geometry_.version == ~0ull) return false;
  const unsigned long long version = Engine::Current().geometryVersion();
  if (geometry_.version == version) return true;
  // Something changed somewhere: the results hold when it was not this object or one above it.
  if (!sceneObject().GeometryUnchangedSince(geometry_.version)) return false;
  geometry_.version = version;
  return true;
}

Rect UIRect::SyncPlacement() {
  CheckRootCanvas();
  return SyncChain();
}

Rect UIRect::SyncChain() {
  // Kept results mean the placement was synced and nothing changed since.
  if (GeometryValid()) return geometry_.local;
  if (const Canvas* canvas = DrivingCanvas(sceneObject())) {
    canvas->SyncRootPlacement();
    return canvas->LocalRect();
  }
  // The parent's rectangle comes back from its own sync: one walk up the chain, not one per level.
  Rect parentRect{};
  if (SceneObject* parent = sceneObject().parent()) {
    if (const Canvas* canvas = DrivingCanvas(*parent)) {
      canvas->SyncRootPlacement();
      parentRect = canvas->LocalRect();
    } else if (auto* rect = parent->GetComponent<UIRect>()) {
      parentRect = rect->SyncChain();
    }
  }
  return SyncPlacementIn(parentRect);
}

Rect UIRect::SyncPlacementIn(const Rect& parentRect) {
  Vector2 ref = AnchorReference(parentRect);
  PlacementNode& node = placement();
  Vector3 local = node.localPosition();
  bool nodeMoved = local.x != lastWritten_.x || local.y != lastWritten_.y;
  Vector2 want = ref + anchoredPosition_;
  if (synced_ && anchoredPosition_ == lastAnchored_ && nodeMoved) {
    // The node stays where it was put (ref + (local - ref) may round away from it).
    anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
    want = {local.x, local.y};
  }
  if (local.x != want.x || local.y != want.y) {
    // The layout's own result, not a move by the user of the node.
    GeometryMarksMuted muted;
    node.set_localPosition({want.x, want.y, local.z});
  }
  lastWritten_ = want;
  lastAnchored_ = anchoredPosition_;
  synced_ = true;
  return LocalRectIn(parentRect);
}

const UIRect::Geometry& UIRect::Fresh() const {
  CheckRootCanvas();
  if (GeometryValid()) return geometry_;
  Geometry g;
  g.local = const_cast<UIRect*>(this)->SyncChain();
  const Rect& r = g.local;
  const PlacementNode& node = placement();
  g.corners = {node.TransformPoint({r.x, r.y, 0}), node.TransformPoint({r.x, r.y + r.height, 0}),
               node.TransformPoint({r.x + r.width, r.y + r.height, 0}), node.TransformPoint({r.x + r.width, r.y, 0})};
  float minX = g.corners[0].x, maxX = minX, minY = g.corners[0].y, maxY = minY;
  for (const auto& c : g.corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  g.world = {minX, minY, maxX - minX, maxY - minY};
  g.planePoint = node.position();
  g.normal = node.rotation().Rotate({0, 0, 1});
  const auto& c = g.corners;
  // Seen along z the rectangle is a parallelogram through the corners; it is the box when its sides
  // run along the axes (a turn about x or y keeps them so; a turn about z does not).
  const Vector3 u = c[1] - c[0], v = c[3] - c[0];
  const Vector3 cross{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  g.flat = Dot(cross, cross) == 0;
  g.exact = std::fabs(g.normal.z) >= 1e-6f && c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y;
  if (Engine::HasCurrent()) g.version = Engine::Current().geometryVersion();
  geometry_ = g;
  return geometry_;
}

std::array<Vector3, 4> UIRect::GetWorldCorners() const { return Fresh().corners; }

Rect UIRect::WorldRect() const { return Fresh().world; }

bool UIRect::WorldRectIsExact() const { return Fresh().exact; }

bool UIRect::ScreenPointToWorldPoint(Vector2 screen, const Camera* camera, Vector3& world) const {
  const Geometry& g = Fresh();
  Vector3 origin, direction;
  Camera::ScreenRay(camera, screen, origin, direction);
  float facing = Dot(direction, g.normal);
  if (std::fabs(facing) < 1e-6f) return false;
  float t = Dot(g.planePoint - origin, g.normal) / facing;
  world = origin + direction * t;
  return true;
}

bool UIRect::ScreenPointToLocalPoint(Vector2 screen, const Camera* camera, Vector2& local) const {
  Vector3 world;
  if (!ScreenPointToWorldPoint(screen, camera, world)) return false;
  local = ToVector2(placement().InverseTransformPoint(world));
  return true;
}

bool UIRect::ContainsScreenPoint(Vector2 screen, const Camera* camera) const {
  const Geometry& g = Fresh();
  // A rectangle without area (scaled to zero, empty) holds no point: its local space maps every
  // point onto it.
  if (g.flat) return false;
  const Rect& w = g.world;
  if (!camera) {
    // Seen without camera a point outside the corners' box misses; inside an exact box it hits.
    if (screen.x < w.x || screen.x > w.x + w.width || screen.y < w.y || screen.y > w.y + w.height) return false;
    if (g.exact) return true;
  }
  Vector2 local;
  if (!ScreenPointToLocalPoint(screen, camera, local)) return false;
  const Rect& r = g.local;
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

bool UIRect::TakeSizeChange() { return TakeSizeChange(rect()); }

bool UIRect::TakeSizeChange(const Rect& r) {
  Vector2 size{r.width, r.height};
  if (notified_ && size == notifiedSize_) return false;
  notified_ = true;
  notifiedSize_ = size;
  return true;
}

}  // namespace engine
