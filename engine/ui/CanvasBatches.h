#pragma once
#include <memory>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/core/Rect.h"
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
  ObjectRef<Canvas> root;  // the root canvas above (or the canvas itself)
  std::vector<ObjectRef<SceneObject>> objects;
  std::vector<ObjectRef<Graphic>> graphics;
  // Beside each graphic, its rectangle's screen box as last computed (for canvases seen without camera),
  // valid at the engine's geometry version `version`.
  struct Box {
    Rect screen;
    unsigned long long version = ~0ull;
    bool exact = false;  // the box is the rectangle (no turn about the view axis)
    bool target = false;  // the graphic takes pointers (else the box is not computed)
    // The graphic itself, for reading while the hierarchy is as it was at the rebuild (nothing freed).
    const Graphic* graphic = nullptr;
  };
  std::vector<Box> boxes;
};

// The loaded scenes' canvases in draw order, back to front (lower sorting order first; scene order among
// equals). Rebuilt when the hierarchy changes; sorting orders are read on every call. A raycast tests
// the kept screen boxes first, topmost first, and runs the full test (Graphic::Raycast) only where a
// box holds the point; a box is computed again only after its rectangle or one above it changed.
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
