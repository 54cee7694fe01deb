#pragma once
#include "engine/core/EngineObject.h"
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class Camera;
class Graphic;
class SceneObject;

// What a raycast found under a pointer.
struct RaycastHit {
  ObjectRef<SceneObject> object;
  ObjectRef<Graphic> graphic;
  const Camera* camera = nullptr;  // the camera of the hit's canvas; null for a screen overlay
  Vector2 screenPosition;
  Vector3 worldPosition;
  int sortingOrder = 0;
  explicit operator bool() const { return static_cast<bool>(object); }
};

// The record every UI event carries; a handler may mark it used.
struct EventRecord {
  virtual ~EventRecord() = default;
  bool used = false;
  void Use() { used = true; }
};

// One pointer (the mouse with one of its buttons, or a finger) as the event system tracks it.
// Positions are screen pixels, origin bottom left, y up.
struct PointerEvent : EventRecord {
  enum class Button { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;  // mouse: -1 left, -2 right, -3 middle; a finger: its id
  Button button = Button::Left;
  Vector2 position;
  Vector2 delta;  // movement since the previous frame
  Vector2 pressPosition;
  Vector2 scrollDelta;
  int clickCount = 0;
  double clickTime = 0;  // real time of the last press
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  RaycastHit currentHit;  // under the pointer now
  RaycastHit pressHit;    // under the pointer when it was pressed
  ObjectRef<SceneObject> enterObject;  // the object the pointer is over (entered last)
  ObjectRef<SceneObject> pressObject;  // the object that took the press (or would take the click)
  ObjectRef<SceneObject> rawPressObject;  // the object hit by the press, handler or not
  ObjectRef<SceneObject> dragObject;   // the object that receives the drag events
  std::vector<ObjectRef<SceneObject>> hovered;  // every object the pointer is inside, innermost last
  const Camera* enterEventCamera() const { return currentHit.camera; }
  const Camera* pressEventCamera() const { return pressHit.camera; }
  bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

}  // namespace engine
