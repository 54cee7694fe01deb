/*
 * Converts between screen pixels and world space for an orthographic view. Both directions share
 * ScreenCentre() and UnitsPerPixel(): an offset from the centre is scaled to units, then rotated
 * and moved by the camera's placement, or the reverse.
 */
#include "engine/ui/Camera.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
Vector2 ScreenCentre() {
  const Screen& s = Engine::Current().screen();
  return {s.width * 0.5f, s.height * 0.5f};
}
}  // namespace

float Camera::UnitsPerPixel() const {
  int height = Engine::Current().screen().height;
  // At size 5 and height 1080 a pixel is 10 / 1080, about 0.0093 units. A height of 0 gives 1,
  // avoiding a division by zero.
  return height > 0 ? 2 * orthographicSize / static_cast<float>(height) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 c = ScreenCentre();
  float upp = UnitsPerPixel();
  Vector3 local{(screen.x - c.x) * upp, (screen.y - c.y) * upp, screen.z};
  return placement().position() + placement().rotation().Rotate(local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  // Removes the position before the rotation, the reverse order of ScreenToWorldPoint().
  Vector3 local = placement().rotation().Inverse().Rotate(world - placement().position());
  Vector2 c = ScreenCentre();
  float upp = UnitsPerPixel();
  return {local.x / upp + c.x, local.y / upp + c.y, local.z};
}

Vector3 Camera::ScreenToWorld(const Camera* camera, Vector3 screen) {
  // Without a camera, z is dropped.
  return camera ? camera->ScreenToWorldPoint(screen) : Vector3{screen.x, screen.y, 0};
}

Vector3 Camera::WorldToScreen(const Camera* camera, Vector3 world) {
  return camera ? camera->WorldToScreenPoint(world) : Vector3{world.x, world.y, 0};
}

void Camera::ScreenRay(const Camera* camera, Vector2 screen, Vector3& origin, Vector3& direction) {
  if (!camera) {
    origin = {screen.x, screen.y, 0};
    direction = {0, 0, 1};
    return;
  }
  origin = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  direction = camera->placement().rotation().Rotate({0, 0, 1});
}

}  // namespace engine
