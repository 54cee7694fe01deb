#pragma once
#include <memory>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/Vector.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class Canvas;
class Graphic;
class Scenes;
class SceneObject;

// One draw batch: a root canvas (or a nested one with its own sorting) and its active objects in draw
// order, depth first (an object before its children, earlier siblings first), with the graphics among them.
struct CanvasBatch {
  ObjectRef<Canvas> canvas;
  std::vector<ObjectRef<SceneObject>> objects;
  std::vector<ObjectRef<Graphic>> graphics;
};

// The loaded scenes' canvases in draw order, back to front (lower sorting order first; scene order among
// equals). Rebuilt when the hierarchy changes; sorting orders are read on every call.
class CanvasBatches {
 public:
  const std::vector<const CanvasBatch*>& BackToFront(const Scenes& scenes);
  // The topmost graphic that takes a pointer at `screen` (see Graphic::Raycast), on a layer in `layerMask`.
  RaycastHit Raycast(const Scenes& scenes, Vector2 screen, unsigned layerMask);
  // Every such graphic, topmost first.
  std::vector<RaycastHit> RaycastAll(const Scenes& scenes, Vector2 screen, unsigned layerMask);

 private:
  void Rebuild(const Scenes& scenes);
  void Collect(SceneObject& object, CanvasBatch& batch);
  template <class F>
  void ForEachHit(const Scenes& scenes, Vector2 screen, unsigned layerMask, F&& take);

  unsigned long long version_ = ~0ull;
  std::vector<std::unique_ptr<CanvasBatch>> batches_;
  std::vector<const CanvasBatch*> sorted_;
};

}  // namespace engine
