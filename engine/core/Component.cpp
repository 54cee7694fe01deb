/*
 * Drives a component through creation, enabling, disabling and tear-down, and forwards its
 * routines and delayed calls to the current engine. RunEnableChange is the centre: created_ makes
 * OnCreate run once, and live_ pairs each OnDisable with an earlier OnEnable. Both flags are set
 * before the hook they belong to, because hooks may call back into the component.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace engine {

Component::Component() = default;
Component::~Component() {
  if (listedIn_) listedIn_->UnlistComponent(*this);
}

// The base hooks do no work but take the component off that pass, so an override that calls its
// base drops out as well.
void Component::OnFrame() { LeavePass(kFrameList); }
void Component::OnLateFrame() { LeavePass(kLateList); }
void Component::OnImmediateGui() { LeavePass(kGuiList); }

void Component::LeavePass(EngineList list) {
  if (listedIn_) listedIn_->LeavePass(*this, list);
}

void Component::SetLive(bool live) {
  live_ = live;
  if (listedIn_) listedIn_->NoteRunnable(*this);
}

PlacementNode& Component::placement() const { return owner_->placement(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && !IsDestroyed() && owner_->activeInHierarchy();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Engine::HasCurrent()) Engine::Current().NoteHierarchyChange();
  if (owner_) owner_->NoteGeometryChange();
  // Acts only when enabling, as RunEnableChange tests enabled_ again; disabling is handled below.
  // A component not yet created is left to RunCreateAndEnable.
  if (owner_ && created_ && owner_->activeInHierarchy()) RunEnableChange(true);
  if (!enabled && live_) {
    SetLive(false);
    OnDisable();
  }
}

void Component::RunCreateAndEnable() {
  if (owner_ && owner_->activeInHierarchy()) RunEnableChange(true);
}

void Component::RunEnableChange(bool nowActive) {
  if (IsDestroyed()) return;
  if (nowActive) {
    if (!created_) {
      created_ = true;
      // OnCreate may free this object, so the token is held on the stack and tested before any
      // member is touched.
      const std::weak_ptr<const void> life = LifeToken();
      OnCreate();
      if (life.expired()) return;  // destroyed (perhaps freed) by its own creation code
    }
    // Checked afresh because OnCreate may have disabled or destroyed the component, or deactivated
    // its owner.
    if (enabled_ && !live_ && !IsDestroyed() && owner_->activeInHierarchy()) {
      SetLive(true);
      OnEnable();
    }
  } else if (live_) {
    SetLive(false);
    OnDisable();
  }
}

void Component::RunTearDown() {
  if (IsDestroyed()) return;
  RunEnableChange(false);
  // Stopping routines and delayed calls needs a current engine, and tear-down can run without one.
  if (Engine::HasCurrent()) {
    StopAllRoutines();
    CancelInvoke();
  }
  // A component that never became active gets no OnDestroyed, matching the OnCreate it never had.
  if (created_) OnDestroyed();
  MarkDestroyed();
  if (listedIn_) listedIn_->UnlistComponent(*this);
  if (owner_) owner_->ComponentsChanged();
}

RoutineId Component::StartRoutine(Routine routine) {
  return Engine::Current().routines().Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { Engine::Current().routines().Stop(id); }
void Component::StopAllRoutines() { Engine::Current().routines().StopAll(*this); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  Engine::Current().delayedCalls().Schedule(*this, std::move(name), delaySeconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { Engine::Current().delayedCalls().Cancel(*this, name); }
void Component::CancelInvoke() { Engine::Current().delayedCalls().CancelAll(*this); }
bool Component::IsInvoking(std::string_view name) const {
  return Engine::Current().delayedCalls().IsPending(*this, name);
}

}  // namespace engine
