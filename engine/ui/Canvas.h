#pragma once
#include "engine/core/Component.h"
#include "engine/core/EngineObject.h"
#include "engine/core/FieldValue.h"
#include "engine/core/Rect.h"
#include "engine/core/Rotation.h"
#include "engine/core/Vector.h"

namespace engine {

class Camera;
class CanvasScaler;

// How a root canvas lies: over the screen (world units are screen pixels), in front of a camera at
// `planeDistance` (scaled so that one canvas unit shows as one pixel), or freely in the world.
enum class CanvasRenderMode { ScreenOverlay = 0, ScreenCamera = 1, World = 2 };

// The root of a UI tree. A root canvas (no canvas above it) covers the screen, or its own pixel
// rectangle, and drives its object's placement and rectangle (except in World mode). A nested canvas
// draws as part of its root unless `overrideSorting` gives it a draw batch of its own at `sortingOrder`.
// Every frame a root canvas lays out the part of its tree marked as changed (SceneObject::
// NoteGeometryChange; all of it when its screen, scale or camera changed) and sends size-change
// notices (RectSizeListener).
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
    CheckInputs();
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
  // Compares what a root canvas's placement and rectangle are made from (the pixel rectangle, the
  // screen, the scaler's settings, the render mode and the camera) with the last look; a change marks
  // the canvas's object (its tree is laid out again) and grows the geometry version. True on a change.
  bool CheckInputs() const;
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
  // What a root canvas's placement and rectangle are made from: the plain settings...
  struct Settings {
    Rect pixels;
    int screenWidth = 0, screenHeight = 0;
    CanvasRenderMode mode = CanvasRenderMode::ScreenOverlay;
    const Camera* camera = nullptr;
    float planeDistance = 0, cameraSize = 0;
    const void* scaler = nullptr;
    Vector2 reference;
    int matchMode = 0;
    float match = 0;
    friend bool operator==(const Settings&, const Settings&) = default;
  };
  // ...and the camera's placement.
  struct Inputs {
    Settings settings;
    Vector3 cameraPosition;
    Rotation cameraRotation;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  // The plain settings now, with `scaler` (enabled, or null) as the canvas's scaler.
  Settings CurrentSettings(const CanvasScaler* scaler) const;
  // Everything, with the object's enabled scaler found again (and kept in `scaler_`).
  Inputs CurrentInputs() const;

  Rect pixelRect_{};
  bool hasOwnRect_ = false;
  mutable Inputs inputs_;
  mutable bool inputsSeen_ = false;
  mutable unsigned long long inputsVersion_ = ~0ull;  // the geometry version `inputs_` was read at
  mutable ObjectRef<CanvasScaler> scaler_;            // the scaler in `inputs_`
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::CanvasRenderMode> {
  using E = engine::CanvasRenderMode;
  static constexpr std::pair<const char*, E> values[] = {
      {"ScreenOverlay", E::ScreenOverlay}, {"ScreenCamera", E::ScreenCamera}, {"World", E::World}};
};
