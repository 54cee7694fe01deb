#pragma once
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Vector.h"

namespace engine {

// An orthographic camera looking along its placement's forward axis (+z). The screen's height spans
// 2 × `orthographicSize` world units; the screen centre sees the camera's position. Helpers taking a
// camera pointer accept null for screen canvases without a camera, where world units are screen pixels.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  unsigned cullingMask = Layers::kEverything;
  float depth = 0;

  float UnitsPerPixel() const;
  // `screen.z` is the distance along the view direction.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;

  static Vector3 ScreenToWorld(const Camera* camera, Vector3 screen);
  static Vector3 WorldToScreen(const Camera* camera, Vector3 world);
  // The view ray through a screen point: where it starts on the camera's plane and its direction.
  static void ScreenRay(const Camera* camera, Vector2 screen, Vector3& origin, Vector3& direction);

  template <class B>
  static void Describe(B& b) {
    b.Field("orthographicSize", &Camera::orthographicSize).Field("cullingMask", &Camera::cullingMask).Field("depth", &Camera::depth);
  }
};

}  // namespace engine
