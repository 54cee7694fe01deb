#pragma once
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/FieldValue.h"
#include "engine/core/Rect.h"

namespace engine {

class Camera;

// How a root canvas lies: over the screen (world units are screen pixels), in front of a camera at
// `planeDistance` (scaled so that one canvas unit shows as one pixel), or freely in the world.
enum class CanvasRenderMode { ScreenOverlay = 0, ScreenCamera = 1, World = 2 };

// The root of a UI tree. A root canvas (no canvas above it) covers the screen, or its own pixel
// rectangle, and drives its object's placement and rectangle (except in World mode). A nested canvas
// draws as part of its root unless `overrideSorting` gives it a draw batch of its own at `sortingOrder`.
// Every frame a root canvas lays its tree out and sends size-change notices (RectSizeListener).
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenOverlay;
  ObjectRef<Camera> worldCamera;
  float planeDistance = 100;

  Rect pixelRect() const;
  void set_pixelRect(Rect rect) {
    pixelRect_ = rect;
    hasOwnRect_ = true;
  }
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  const Canvas* rootCanvas() const;
  // Draws as a batch of its own (root, or nested with overrideSorting).
  bool isBatchRoot() const { return isRootCanvas() || overrideSorting; }
  // The camera through which the canvas is seen; null for a screen overlay.
  const Camera* eventCamera() const;
  // Pixels per canvas unit: set by a CanvasScaler on a root canvas's object, else 1.
  float scaleFactor() const;
  // The root canvas's rectangle in its own local space (centred on its placement), in canvas units.
  Rect LocalRect() const;
  bool drivesOwnRect() const { return isRootCanvas() && renderMode != CanvasRenderMode::World; }
  void SyncRootPlacement() const;
  // The nearest enabled canvas at or above `object`.
  static Canvas* FindInParents(const SceneObject& object);

  template <class B>
  static void Describe(B& b) {
    b.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance);
  }

 protected:
  void OnLateFrame() override;

 private:
  Rect pixelRect_{};
  bool hasOwnRect_ = false;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::CanvasRenderMode> {
  using E = engine::CanvasRenderMode;
  static constexpr std::pair<const char*, E> values[] = {
      {"ScreenOverlay", E::ScreenOverlay}, {"ScreenCamera", E::ScreenCamera}, {"World", E::World}};
};
