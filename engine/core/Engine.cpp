#include "engine/core/Engine.h"

#include <exception>
#include <stdexcept>

namespace engine {
namespace {
Engine* current = nullptr;

template <class F>
void Guarded(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    log::Exception(e.what());
  } catch (...) {
    log::Exception("unknown exception");
  }
}
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock, AppInfo app)
    : clock_(std::move(clock)), startTime_(clock_->Now()), app_(std::move(app)) {
  previous_ = current;
  current = this;
  scenes_ = std::make_unique<Scenes>(registry_, settings_);
}

Engine::~Engine() {
  scenes_->Shutdown();
  routines_.Clear();
  delayedCalls_.Clear();
  services_.Clear();
  scenes_.reset();
  current = previous_;
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

template <class F>
void Engine::ForEachLive(F&& call) {
  // Components made during the pass wait for the next frame.
  size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i].get();
    if (c && c->started() && c->isActiveAndEnabled()) Guarded([&] { call(*c); });
  }
}

void Engine::RunStarts() {
  size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i].get();
    if (c && !c->started() && c->isActiveAndEnabled()) {
      c->MarkStarted();
      Guarded([&] { c->OnBeforeFirstFrame(); });
    }
  }
}

void Engine::Step() {
  time_.BeginFrame(clock_->Now());
  if (!started_) {
    started_ = true;
    Guarded([&] { startup_.Invoke(); });
  }
  Guarded([&] { preFrame_.Invoke(); });
  input_.BeginFrame();
  Guarded([&] { inputHooks_.Invoke(); });
  RunStarts();
  ForEachLive([](Component& c) { c.OnFrame(); });
  Guarded([&] { framePassDone_.Invoke(); });
  routines_.ResumeAll();
  Guarded([&] { delayedCalls_.RunDue(time_.time()); });
  ForEachLive([](Component& c) { c.OnLateFrame(); });
  Guarded([&] { latePassDone_.Invoke(); });
  Guarded([&] { guiBegin_.Invoke(); });
  ForEachLive([](Component& c) { c.OnImmediateGui(); });
  Guarded([&] { guiCallsDone_.Invoke(); });
  Guarded([&] { guiEnd_.Invoke(); });
  Guarded([&] { postFrame_.Invoke(); });
  ProcessDestroyed();
}

int Engine::Run(std::optional<long long> frames) {
  for (long long n = 0; !quitRequested_ && (!frames || n < *frames); ++n) Step();
  return exitCode_;
}

void Engine::Quit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

void Engine::SetAppPaused(bool paused) {
  appPaused_ = paused;
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i].get(); c && c->isActiveAndEnabled()) Guarded([&] { c->OnAppPause(paused); });
}

void Engine::SetAppFocused(bool focused) {
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i].get(); c && c->isActiveAndEnabled()) Guarded([&] { c->OnAppFocus(focused); });
}

void Engine::Destroy(SceneObject& object) {
  if (object.destroyPending() || object.IsDestroyed()) return;
  object.MarkDestroyPending();
  destroyObjects_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
  if (component.destroyPending() || component.IsDestroyed()) return;
  component.MarkDestroyPending();
  destroyComponents_.emplace_back(&component);
}

void Engine::DestroyImmediate(SceneObject& object) {
  // An object whose tear-down is under way (its own or an ancestor's) goes with that tear-down.
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->tearingDown()) return;
  if (object.IsDestroyed()) return;
  NoteHierarchyChange();
  ++tearDownDepth_;
  object.TearDown();
  freedAfterTearDown_.push_back(object.DetachFromOwner());
  EndTearDown();
}

void Engine::EndTearDown() {
  if (--tearDownDepth_ > 0) return;
  auto freed = std::move(freedAfterTearDown_);
  freedAfterTearDown_.clear();
}

void Engine::ProcessDestroyed() {
  if (!destroyComponents_.empty() || !destroyObjects_.empty()) NoteHierarchyChange();
  ++tearDownDepth_;
  // Tear-down code may destroy more objects; keep going until none is left.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : components)
      if (Component* c = ref.get()) {
        SceneObject& owner = c->sceneObject();
        Guarded([&] { c->RunTearDown(); });
        owner.RemoveDestroyedComponents();
      }
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& ref : objects)
      if (SceneObject* o = ref.get()) {
        Guarded([&] { o->TearDown(); });
        freedAfterTearDown_.push_back(o->DetachFromOwner());
      }
  }
  EndTearDown();
  std::erase_if(components_, [](const ObjectRef<Component>& c) { return !c; });
}

void Destroy(SceneObject& object) { Engine::Current().Destroy(object); }
void Destroy(Component& component) { Engine::Current().Destroy(component); }

}  // namespace engine
