#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/EngineObject.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class SceneObject;
class PlacementNode;

// Identifies a running routine so that it can be stopped; 0 is no routine.
using RoutineId = unsigned long long;

// Behaviour attached to a scene object. The engine calls the lifecycle moments below; a component
// overrides those it needs. Routines and delayed calls started by a component stop when it is destroyed.
class Component : public EngineObject {
 public:
  Component();
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  PlacementNode& placement() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Runs the routine up to its first wait right now, then once per frame until it ends.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Calls `call` once after `delaySeconds` of scaled time; named so that it can be cancelled.
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Lifecycle moments, called by the engine on the main thread. The three per-frame moments' own
  // bodies take the component out of their pass at once: a component that does not override one costs
  // that pass nothing after its first frame (an override never needs to call them).
  virtual void OnCreate() {}               // once, when first active in the hierarchy
  virtual void OnEnable() {}               // each time it becomes active and enabled
  virtual void OnBeforeFirstFrame() {}     // once, before its first per-frame call
  virtual void OnFrame();                  // every frame
  virtual void OnLateFrame();              // every frame, after every OnFrame and routine
  virtual void OnImmediateGui();           // the immediate-mode GUI pass
  virtual void OnAppPause(bool paused) {}  // the app went to or came back from the background
  virtual void OnAppFocus(bool focused) {}
  virtual void OnDisable() {}    // each time it stops being active and enabled
  virtual void OnDestroyed() {}  // once, at the end of the frame it was destroyed in

  // Engine internals.
  void Bind(SceneObject& owner) { owner_ = &owner; }
  void RunCreateAndEnable();
  void RunEnableChange(bool nowActive);
  void RunTearDown();
  bool created() const { return created_; }
  bool started() const { return started_; }
  void MarkStarted() { started_ = true; }
  bool destroyPending() const { return destroyPending_; }
  void MarkDestroyPending() { destroyPending_ = true; }

  // The engine's lists of components: every component, the three per-frame passes, those not yet started.
  enum EngineList : int { kAllList, kFrameList, kLateList, kGuiList, kUnstartedList, kEngineListCount };
  static constexpr std::uint32_t kNotListed = ~std::uint32_t{0};

 private:
  friend class Engine;
  void LeavePass(EngineList list);
  // Sets live_ and tells the engine, whose passes call only started, live components.
  void SetLive(bool live);

  Engine* listedIn_ = nullptr;  // the engine whose lists hold this component
  std::array<std::uint32_t, kEngineListCount> listed_{kNotListed, kNotListed, kNotListed, kNotListed, kNotListed};

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyPending_ = false;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
}  // namespace engine
