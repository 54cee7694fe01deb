/*
 * Wraps tweens in handles that module code can keep, chain and put into sequences, and sends
 * managed exceptions from its callbacks to the log. The static factories check the target, build
 * the tween and give it to the current engine's ModuleTweens, whose handles_ owns the new handle.
 * Adding a tween to a sequence moves its handle into that sequence's nested_, so a handle has one
 * owner at a time. A hook after the frame drops the handles in handles_ whose tween is no longer
 * active, which ends the life of the raw pointers given out for them.
 */
#include "scripthost/ModuleTween.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dotnet/HostCall.h"
#include "dotnet/ManagedError.h"
#include "dotnet/interop/ManagedCallError.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "tween/Tweens.h"

namespace scripthost {
namespace {

using dotnet::HostError;

// Turns a null target into a HostError before it is dereferenced, so the factories can use the
// result directly.
engine::SceneObject& Target(engine::SceneObject* target) {
  if (!target) throw HostError("The tween's target is null");
  return *target;
}

// A module callback run by a tween: a managed exception is logged with its stack and goes no further,
// so the tween manager's frame step and the other tweens carry on.
template <class... Args>
std::function<void(Args...)> Guarded(std::function<void(Args...)> call) {
  // An empty function stays empty. Wrapped, it would look like a real callback and throw
  // bad_function_call when run.
  if (!call) return {};
  return [call = std::move(call)](Args... args) {
    try {
      call(args...);
    } catch (const dotnet::ManagedCallError& e) {
      const dotnet::ManagedError error = dotnet::ManagedError::From(e.exception());
      engine::log::Exception(error.type + ": " + error.message, error.stackTrace);
    }
  };
}

}  // namespace

ModuleTween::ModuleTween(tween::TweenPtr tween) : EngineObject("Tween"), tween_(std::move(tween)) {}

// Marks the object as destroyed on whichever way it goes: swept, or released together with the
// sequence that holds it.
ModuleTween::~ModuleTween() { MarkDestroyed(); }

ModuleTween* ModuleTween::SetEase(Vesper::VesperEase ease) {
  tween_->SetEase(Vesper::Easing::Get(ease));
  return this;
}

ModuleTween* ModuleTween::SetUnscaled(bool unscaled) {
  tween_->SetUpdate(unscaled ? tween::UpdateMode::Unscaled : tween::UpdateMode::Scaled);
  return this;
}

ModuleTween* ModuleTween::SetLink(engine::SceneObject* owner) {
  tween_->SetLink(Target(owner));
  return this;
}

ModuleTween* ModuleTween::OnComplete(std::function<void()> call) {
  tween_->OnComplete(Guarded(std::move(call)));
  return this;
}

void ModuleTween::Kill(bool complete) { tween_->Kill(complete); }

// Only a SequencePtr is accepted here, which is what makes the static_cast in sequence() valid.
ModuleSequence::ModuleSequence(tween::SequencePtr sequence) : ModuleTween(std::move(sequence)) {}

// TakeOver comes first because it throws for a tween that cannot be added, and the timeline is
// then still unchanged. Keeping the handle in nested_ lets the module go on using its pointer
// while the sequence's handle lives. Join and Insert follow the same order.
ModuleSequence* ModuleSequence::Append(ModuleTween* tween) {
  auto handle = ModuleTweens::Current().TakeOver(tween);
  sequence().Append(handle->tween());
  nested_.push_back(std::move(handle));
  return this;
}

ModuleSequence* ModuleSequence::Join(ModuleTween* tween) {
  auto handle = ModuleTweens::Current().TakeOver(tween);
  sequence().Join(handle->tween());
  nested_.push_back(std::move(handle));
  return this;
}

ModuleSequence* ModuleSequence::Insert(float at, ModuleTween* tween) {
  auto handle = ModuleTweens::Current().TakeOver(tween);
  sequence().Insert(at, handle->tween());
  nested_.push_back(std::move(handle));
  return this;
}

ModuleSequence* ModuleSequence::AppendInterval(float seconds) {
  sequence().AppendInterval(seconds);
  return this;
}

ModuleSequence* ModuleSequence::AppendCallback(std::function<void()> call) {
  // Checked before wrapping, so the module gets the error at the call that caused it.
  if (!call) throw HostError("The callback is null");
  sequence().AppendCallback(Guarded(std::move(call)));
  return this;
}

ModuleTweens::ModuleTweens(engine::Engine& engine)
    : engine_(engine), frameHook_(engine.postFrameHooks().Subscribe([this] { Sweep(); })) {}

// The hook captures `this`, so it must be gone before the object is.
ModuleTweens::~ModuleTweens() { engine_.postFrameHooks().Unsubscribe(frameHook_); }

ModuleTweens& ModuleTweens::Current() { return engine::Engine::Current().service<ModuleTweens>(); }

ModuleTween* ModuleTweens::Adopt(tween::TweenPtr tween) {
  handles_.push_back(std::make_unique<ModuleTween>(std::move(tween)));
  return handles_.back().get();
}

// The typed pointer is taken before the move, since the list stores the handle as a plain
// ModuleTween and the local is empty afterwards.
ModuleSequence* ModuleTweens::NewSequence() {
  auto handle = std::make_unique<ModuleSequence>(tween::NewSequence());
  ModuleSequence* made = handle.get();
  handles_.push_back(std::move(handle));
  return made;
}

std::unique_ptr<ModuleTween> ModuleTweens::TakeOver(ModuleTween* tween) {
  if (!tween) throw HostError("The tween to add is null");
  // Compares addresses only and does not dereference the pointer; a handle that is not in the list
  // is refused before tween() is read from it.
  auto at = std::find_if(handles_.begin(), handles_.end(), [&](const auto& handle) { return handle.get() == tween; });
  if (at == handles_.end()) throw HostError("The tween is in a sequence already");
  if (!tween->tween()->IsActive()) throw HostError("The tween has finished");
  // Moved out before the erase, which would otherwise destroy the handle and leave the module's
  // pointer dangling.
  std::unique_ptr<ModuleTween> handle = std::move(*at);
  handles_.erase(at);
  return handle;
}

// A finished tween's handle goes (with the handles of the tweens its sequence held).
void ModuleTweens::Sweep() {
  std::erase_if(handles_, [](const std::unique_ptr<ModuleTween>& handle) { return !handle->tween()->IsActive(); });
}

ModuleTween* ModuleTweens::LocalMove(engine::SceneObject* target, engine::Vector3 to, float duration) {
  return Current().Adopt(tween::LocalMove(Target(target).placement(), to, duration));
}

ModuleTween* ModuleTweens::LocalMoveX(engine::SceneObject* target, float x, float duration) {
  return Current().Adopt(tween::LocalMoveX(Target(target).placement(), x, duration));
}

ModuleTween* ModuleTweens::LocalMoveY(engine::SceneObject* target, float y, float duration) {
  return Current().Adopt(tween::LocalMoveY(Target(target).placement(), y, duration));
}

ModuleTween* ModuleTweens::LocalScale(engine::SceneObject* target, engine::Vector3 to, float duration) {
  return Current().Adopt(tween::LocalScale(Target(target).placement(), to, duration));
}

ModuleTween* ModuleTweens::AnchorMove(engine::SceneObject* target, engine::Vector2 to, float duration) {
  auto* rect = Target(target).GetComponent<engine::UIRect>();
  // Target has already refused null, so the name can be read here.
  if (!rect) throw HostError("'" + target->name() + "' has no UI rectangle to move");
  return Current().Adopt(tween::AnchorMove(*rect, to, duration));
}

ModuleTween* ModuleTweens::Fade(engine::Component* target, float alpha, float duration) {
  if (!target) throw HostError("The tween's target is null");
  if (auto* graphic = dynamic_cast<engine::Graphic*>(target))
    return Current().Adopt(tween::Fade(*graphic, alpha, duration));
  if (auto* group = dynamic_cast<engine::CanvasGroup*>(target))
    return Current().Adopt(tween::Fade(*group, alpha, duration));
  throw HostError("Only a graphic (image, label) or a canvas group can fade");
}

ModuleTween* ModuleTweens::ColorTo(engine::Component* target, engine::Color to, float duration) {
  auto* graphic = dynamic_cast<engine::Graphic*>(target);
  // dynamic_cast of a null pointer gives null, so this one test covers both a missing target and a
  // wrong type; only the message tells them apart.
  if (!graphic) throw HostError(target ? "Only a graphic (image, label) takes a colour" : "The tween's target is null");
  return Current().Adopt(tween::ColorTo(*graphic, to, duration));
}

ModuleTween* ModuleTweens::Float(engine::SceneObject* owner, float from, float to, float duration,
                                 std::function<void(float)> set) {
  if (!set) throw HostError("The setter is null");
  // Getter and setter share this number, as the module supplies only a setter. With `from` 0, the
  // tween first reads 0; after it writes 4, the next read gives 4. The number is stored before the
  // module's setter runs, so it advances even when that setter fails.
  auto value = std::make_shared<float>(from);
  auto write = [value, set = Guarded(std::move(set))](float v) {
    *value = v;
    set(v);
  };
  return Current().Adopt(tween::To(
      Target(owner), [value] { return *value; }, std::move(write), to, duration));
}

ModuleTween* ModuleTweens::To(engine::SceneObject* owner, std::function<float()> get, std::function<void(float)> set,
                              float to, float duration) {
  if (!get || !set) throw HostError(get ? "The setter is null" : "The getter is null");
  // A failing getter is logged and reads as 0, so the tween keeps a defined value.
  auto read = [get = std::move(get)] {
    // Stays 0 when Guarded swallows the getter's managed exception, because the assignment inside
    // the lambda is then not reached.
    float value = 0;
    Guarded(std::function<void()>([&] { value = get(); }))();
    return value;
  };
  return Current().Adopt(tween::To(Target(owner), std::move(read), Guarded(std::move(set)), to, duration));
}

// Kills the active tweens in the list and returns how many there were at the start. Tweens inside
// a sequence have left handles_, so a sequence of three counts as 1. The copied pointers keep each
// tween alive and the loop valid even if a callback changes handles_.
int ModuleTweens::KillAll(bool complete) {
  // Completion callbacks may start new tweens: kill the ones running now, by their tweens.
  std::vector<tween::TweenPtr> running;
  for (auto& handle : Current().handles_)
    if (handle->tween()->IsActive()) running.push_back(handle->tween());
  for (auto& tween : running) tween->Kill(complete);
  return static_cast<int>(running.size());
}

}  // namespace scripthost
