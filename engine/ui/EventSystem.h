#pragma once
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/ui/CanvasBatches.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class Input;

// Turns the frame's input into UI events. Once per frame, right after the input is applied, it ray-casts
// each pointer (the mouse, or every finger when there are touches) through the canvases and sends
// enter/exit, down/up/click, the potential-drag notice, begin-drag/drag/end-drag after the pointer has
// moved `dragThreshold` pixels from its press, drop, scroll, and select/deselect/update-selected.
// Put one in a scene; without one no UI events happen.
class EventSystem : public Component {
 public:
  int dragThreshold = 10;  // pixels
  unsigned raycastMask = Layers::kEverything;
  float multiClickInterval = 0.3f;  // seconds of real time for a click to count as a repeat

  // The first active event system of the loaded scenes, or null.
  static EventSystem* current();

  SceneObject* currentSelectedObject() const { return selected_.get(); }
  // Deselects the current object and selects `object` (null: none).
  void SetSelectedObject(SceneObject* object);
  RaycastHit RaycastAt(Vector2 screen);
  std::vector<RaycastHit> RaycastAll(Vector2 screen);
  // The pointer's record (mouse: -1 left, -2 right, -3 middle), or null when it is not tracked.
  const PointerEvent* pointer(int pointerId) const;
  // Whether the pointer is over a UI graphic.
  bool IsPointerOverUI(int pointerId = -1) const;
  CanvasBatches& batches() { return batches_; }
  // One pass over the current input (the engine's input hooks call it every frame).
  void Process();

  template <class B>
  static void Describe(B& b) {
    b.Field("dragThreshold", &EventSystem::dragThreshold).Field("raycastMask", &EventSystem::raycastMask);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ProcessMouse(const Input& input);
  void ProcessTouches(const Input& input);
  // `fresh`: the pointer's first frame (no movement yet).
  void ProcessPointer(PointerEvent& e, Vector2 position, bool pressed, bool released, bool moveAndEnter, bool fresh);
  void ProcessPress(PointerEvent& e);
  void ProcessRelease(PointerEvent& e);
  void ProcessDrag(PointerEvent& e);
  void HandleEnterExit(PointerEvent& e, SceneObject* newEnter);
  void DeselectIfSelectionChanged(SceneObject* pressed);
  void ReleaseAll();

  CanvasBatches batches_;
  std::map<int, PointerEvent> pointers_;
  ObjectRef<SceneObject> selected_;
  bool selecting_ = false;
  int hook_ = 0;
};

}  // namespace engine
