#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/EngineObject.h"
#include "engine/core/Vector.h"
#include "tween/Sequence.h"
#include "tween/Tween.h"
#include "uiinput/Easing.h"

namespace engine {
class Component;
class Engine;
class SceneObject;
}  // namespace engine

namespace scripthost {

// A running tween as the module holds it: an engine object, so that its proxy reads as null once the
// tween has finished and the handle is swept. Setters return the handle for chaining.
class ModuleTween : public engine::EngineObject {
 public:
  explicit ModuleTween(tween::TweenPtr tween);
  ~ModuleTween() override;

  ModuleTween* SetEase(Vesper::VesperEase ease);
  ModuleTween* SetUnscaled(bool unscaled);
  ModuleTween* SetLink(engine::SceneObject* owner);
  // A module callback that fails is logged with its managed stack; the tween still finishes.
  ModuleTween* OnComplete(std::function<void()> call);
  void Kill(bool complete);

  bool isActive() const { return tween_->IsActive(); }
  bool isComplete() const { return tween_->IsComplete(); }
  float duration() const { return tween_->duration(); }
  float elapsed() const { return tween_->elapsed(); }

  const tween::TweenPtr& tween() const { return tween_; }
  void Retire() { MarkDestroyed(); }

 protected:
  tween::TweenPtr tween_;
};

// A sequence the module builds: tweens, pauses and callbacks on one timeline.
class ModuleSequence final : public ModuleTween {
 public:
  explicit ModuleSequence(tween::SequencePtr sequence);

  ModuleSequence* Append(ModuleTween* tween);
  ModuleSequence* Join(ModuleTween* tween);
  ModuleSequence* Insert(float at, ModuleTween* tween);
  ModuleSequence* AppendInterval(float seconds);
  ModuleSequence* AppendCallback(std::function<void()> call);

 private:
  tween::Sequence& sequence() const { return static_cast<tween::Sequence&>(*tween_); }
  // The handles of the tweens in the sequence live as long as the sequence's own.
  std::vector<std::unique_ptr<ModuleTween>> nested_;
};

// The module's tween handles of one engine (an engine service): each lives while its tween runs or
// sits in a running sequence, and is swept (its proxy then reads as null) once it is done.
class ModuleTweens {
 public:
  explicit ModuleTweens(engine::Engine& engine);
  ~ModuleTweens();
  ModuleTweens(const ModuleTweens&) = delete;
  ModuleTweens& operator=(const ModuleTweens&) = delete;

  static ModuleTweens& Current();

  ModuleTween* Adopt(tween::TweenPtr tween);
  ModuleSequence* NewSequence();
  // Hands a running tween's handle over to the sequence taking the tween (a HostError when the tween is
  // null, in a sequence already, or not the module's).
  std::unique_ptr<ModuleTween> TakeOver(ModuleTween* tween);
  std::size_t size() const { return handles_.size(); }

  // The tween factories the module calls (engine objects by their roles; a wrong role is a HostError).
  static ModuleTween* LocalMove(engine::SceneObject* target, engine::Vector3 to, float duration);
  static ModuleTween* LocalMoveX(engine::SceneObject* target, float x, float duration);
  static ModuleTween* LocalMoveY(engine::SceneObject* target, float y, float duration);
  static ModuleTween* LocalScale(engine::SceneObject* target, engine::Vector3 to, float duration);
  static ModuleTween* AnchorMove(engine::SceneObject* target, engine::Vector2 to, float duration);
  static ModuleTween* Fade(engine::Component* target, float alpha, float duration);
  static ModuleTween* ColorTo(engine::Component* target, engine::Color to, float duration);
  static ModuleTween* Float(engine::SceneObject* owner, float from, float to, float duration,
                            std::function<void(float)> set);
  // Any float the module reads with `get` and writes with `set`, alive as long as `owner`.
  static ModuleTween* To(engine::SceneObject* owner, std::function<float()> get, std::function<void(float)> set,
                         float to, float duration);
  static int KillAll(bool complete);

 private:
  void Sweep();

  engine::Engine& engine_;
  int frameHook_;
  std::vector<std::unique_ptr<ModuleTween>> handles_;
};

}  // namespace scripthost
