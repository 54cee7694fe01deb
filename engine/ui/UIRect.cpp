#include "engine/ui/UIRect.h"

#include "engine/ui/Canvas.h"

namespace engine {

Rect UIRect::RectIn(const Rect& parent) const {
  float minX = parent.x + parent.width * anchorMin.x;
  float minY = parent.y + parent.height * anchorMin.y;
  float maxX = parent.x + parent.width * anchorMax.x;
  float maxY = parent.y + parent.height * anchorMax.y;
  float width = (maxX - minX) + sizeDelta.x;
  float height = (maxY - minY) + sizeDelta.y;
  float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
  float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
  return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

Rect UIRect::WorldRect() const {
  SceneObject* parent = sceneObject().parent();
  if (!parent) {
    if (auto* canvas = sceneObject().GetComponent<Canvas>()) return canvas->pixelRect();
    return RectIn({0, 0, 0, 0});
  }
  if (auto* canvas = parent->GetComponent<Canvas>()) return RectIn(canvas->pixelRect());
  if (auto* rect = parent->GetComponent<UIRect>()) return RectIn(rect->WorldRect());
  return RectIn({0, 0, 0, 0});
}

}  // namespace engine
