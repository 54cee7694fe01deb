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
  if (const Canvas* canvas = DrivingCanvas(sceneObject())) return canvas->LocalRect();
  return LocalRectIn(ParentRect());
}

Rect UIRect::SyncPlacement() {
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
      parentRect = rect->SyncPlacement();
    }
  }
  return SyncPlacementIn(parentRect);
}

Rect UIRect::SyncPlacementIn(const Rect& parentRect) {
  Vector2 ref = AnchorReference(parentRect);
  PlacementNode& node = placement();
  Vector3 local = node.localPosition();
  bool nodeMoved = local.x != lastWritten_.x || local.y != lastWritten_.y;
  if (synced_ && anchoredPosition_ == lastAnchored_ && nodeMoved) anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
  Vector2 want = ref + anchoredPosition_;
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

std::array<Vector3, 4> UIRect::GetWorldCorners() const {
  Sync();
  Rect r = rect();
  const PlacementNode& node = placement();
  return {node.TransformPoint({r.x, r.y, 0}), node.TransformPoint({r.x, r.y + r.height, 0}),
          node.TransformPoint({r.x + r.width, r.y + r.height, 0}), node.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect UIRect::WorldRect() const {
  auto corners = GetWorldCorners();
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const auto& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool UIRect::ScreenPointToWorldPoint(Vector2 screen, const Camera* camera, Vector3& world) const {
  Sync();
  const PlacementNode& node = placement();
  Vector3 origin, direction;
  Camera::ScreenRay(camera, screen, origin, direction);
  Vector3 planePoint = node.position();
  Vector3 normal = node.rotation().Rotate({0, 0, 1});
  float facing = Dot(direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;
  float t = Dot(planePoint - origin, normal) / facing;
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
  Vector2 local;
  if (!ScreenPointToLocalPoint(screen, camera, local)) return false;
  Rect r = rect();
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
