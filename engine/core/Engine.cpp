/*
 * Drives the frame and owns the lists of components that the frame's passes walk. Each component
 * remembers its index in every list, and a parallel flag list tells a pass whether to call it.
 * Removal leaves a null entry, so indexes stay valid until the lists are compacted after the
 * frame's destruction. Destroy requests are queued and handled at the end of Step, while
 * DestroyImmediate tears down at once; both hold the freed objects until the outermost tear-down
 * ends. Exceptions from hooks and lifecycle calls are logged, and the frame goes on.
 */
#include "engine/core/Engine.h"

#include <exception>
#include <stdexcept>

namespace engine {
namespace {
Engine* current = nullptr;

// Logs the exception being handled; called from a catch block.
void LogCaught() {
  // Rethrowing recovers the type of the exception in flight. With none being handled, a bare throw
  // would terminate the program.
  try {
    throw;
  } catch (const std::exception& e) {
    log::Exception(e.what());
  } catch (...) {
    log::Exception("unknown exception");
  }
}

template <class F>
void Guarded(F&& call) {
  try {
    call();
  } catch (...) {
    LogCaught();
  }
}
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock, AppInfo app)
    : clock_(std::move(clock)), startTime_(clock_->Now()), app_(std::move(app)) {
  // The engine that was current is remembered and restored by the destructor, so nested engines
  // must be destroyed in reverse order of construction.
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
  // A component that outlives the engine must not keep a pointer to it; with listedIn_ null, it
  // counts as unregistered.
  for (Component* c : lists_[Component::kAllList])
    if (c) c->listedIn_ = nullptr;
  current = previous_;
}

void Engine::RegisterComponent(Component& component) {
  if (component.listedIn_) return;
  component.listedIn_ = this;
  const std::uint8_t runnable = component.started() && component.live_;
  for (int list = 0; list < Component::kEngineListCount; ++list) {
    component.listed_[list] = static_cast<std::uint32_t>(lists_[list].size());
    lists_[list].push_back(&component);
    runnable_[list].push_back(runnable);
  }
}

void Engine::Unlist(Component& component, Component::EngineList list) {
  std::uint32_t& at = component.listed_[list];
  if (at == Component::kNotListed) return;
  // The entry is nulled rather than erased, since erasing would shift the later components away
  // from their remembered indexes and upset a pass that is under way.
  lists_[list][at] = nullptr;
  runnable_[list][at] = 0;
  at = Component::kNotListed;
  listHoles_ = true;
}

void Engine::LeavePass(Component& component, Component::EngineList list) {
  if (component.listedIn_ == this) Unlist(component, list);
}

void Engine::NoteRunnable(Component& component) {
  if (component.listedIn_ != this) return;
  const std::uint8_t runnable = component.started() && component.live_;
  // A component may have left some passes while still in others, so each list is checked for a
  // valid index first.
  for (int list = 0; list < Component::kEngineListCount; ++list)
    if (const std::uint32_t at = component.listed_[list]; at != Component::kNotListed) runnable_[list][at] = runnable;
}

void Engine::UnlistComponent(Component& component) {
  if (component.listedIn_ != this) return;
  for (int list = 0; list < Component::kEngineListCount; ++list)
    Unlist(component, static_cast<Component::EngineList>(list));
  component.listedIn_ = nullptr;
}

void Engine::CompactLists() {
  // A running pass counts by index, so moving entries under it could make it skip components. The
  // holes then stay noted for a later frame end.
  if (!listHoles_ || passDepth_ > 0) return;
  listHoles_ = false;
  for (int list = 0; list < Component::kEngineListCount; ++list) {
    auto& items = lists_[list];
    auto& runnable = runnable_[list];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i]) continue;
      // Survivors slide down in order, flags alongside, and learn their new index: in A, null, C
      // the last moves from 2 to 1.
      items[kept] = items[i];
      runnable[kept] = runnable[i];
      items[kept]->listed_[list] = static_cast<std::uint32_t>(kept);
      ++kept;
    }
    items.resize(kept);
    runnable.resize(kept);
  }
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no engine is running");
  return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

Engine* const* Engine::CurrentSlot() { return &current; }

template <class F>
void Engine::RunPass(Component::EngineList list, F&& call) {
  // Components made during the pass wait for the next frame. Entries are read afresh each time: a
  // call may add components (moving the lists), disable or tear down a later one (clearing its
  // entry) or enable one again. One guard covers a run of calls: after an exception the pass logs it
  // and resumes with the next component.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } depth(passDepth_);
  // These refer to the vectors themselves, not their storage, so they stay valid when a call
  // registers components and the storage moves.
  const auto& items = lists_[list];
  const auto& runnable = runnable_[list];
  const size_t count = items.size();
  size_t i = 0;
  while (i < count) {
    try {
      for (; i < count; ++i)
        if (runnable[i]) call(*items[i]);
    } catch (...) {
      LogCaught();
      // The index still points at the component that threw; without this step the loop would call
      // it again forever.
      ++i;
    }
  }
}

void Engine::RunStarts() {
  auto& items = lists_[Component::kUnstartedList];
  const size_t count = items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = items[i];
    // A component that is inactive or disabled stays in the list and is tried again next frame.
    if (c && !c->started() && c->isActiveAndEnabled()) {
      // Marked, unlisted and made runnable before the call, so a throwing first-frame call is not
      // repeated, and the component still gets its per-frame call in this same frame.
      c->MarkStarted();
      Unlist(*c, Component::kUnstartedList);
      NoteRunnable(*c);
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
  RunPass(Component::kFrameList, [](Component& c) { c.OnFrame(); });
  Guarded([&] { framePassDone_.Invoke(); });
  routines_.ResumeAll();
  Guarded([&] { delayedCalls_.RunDue(time_.time()); });
  RunPass(Component::kLateList, [](Component& c) { c.OnLateFrame(); });
  Guarded([&] { latePassDone_.Invoke(); });
  Guarded([&] { guiBegin_.Invoke(); });
  RunPass(Component::kGuiList, [](Component& c) { c.OnImmediateGui(); });
  Guarded([&] { guiCallsDone_.Invoke(); });
  Guarded([&] { guiEnd_.Invoke(); });
  Guarded([&] { postFrame_.Invoke(); });
  ProcessDestroyed();
}

int Engine::Run(std::optional<long long> frames) {
  // Quit is looked at only between frames, so the frame that requests it runs to its end.
  for (long long n = 0; !quitRequested_ && (!frames || n < *frames); ++n) Step();
  return exitCode_;
}

void Engine::Quit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

void Engine::SetAppPaused(bool paused) {
  appPaused_ = paused;
  auto& all = lists_[Component::kAllList];
  // The size is read afresh on each turn, so components registered by a callback are told too.
  for (size_t i = 0; i < all.size(); ++i)
    if (Component* c = all[i]; c && c->isActiveAndEnabled()) Guarded([&] { c->OnAppPause(paused); });
}

void Engine::SetAppFocused(bool focused) {
  auto& all = lists_[Component::kAllList];
  for (size_t i = 0; i < all.size(); ++i)
    if (Component* c = all[i]; c && c->isActiveAndEnabled()) Guarded([&] { c->OnAppFocus(focused); });
}

void Engine::Destroy(SceneObject& object) {
  // The pending mark makes a repeated request harmless: the object is queued once.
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
  // Ownership moves here instead of ending, because callers further up the stack may still be
  // using the object.
  freedAfterTearDown_.push_back(object.DetachFromOwner());
  EndTearDown();
}

void Engine::EndTearDown() {
  // For example, DestroyImmediate called during ProcessDestroyed goes from depth 1 to 2 and back
  // to 1, freeing nothing; the outer call reaches 0 and frees everything.
  if (--tearDownDepth_ > 0) return;
  // Moved to a local first, so destructors that run at the end of this scope find an empty member
  // list they can add to.
  auto freed = std::move(freedAfterTearDown_);
  freedAfterTearDown_.clear();
}

void Engine::ProcessDestroyed() {
  if (!destroyComponents_.empty() || !destroyObjects_.empty()) NoteHierarchyChange();
  ++tearDownDepth_;
  // Tear-down code may destroy more objects; keep going until none is left.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // The batch is moved out so that requests made during tear-down land in the emptied queue and
    // are picked up by the next turn of the loop.
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : components)
      if (Component* c = ref.get()) {
        // The owner is fetched before the tear-down, as the component itself may be gone after its
        // removal.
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
  CompactLists();
}

void Destroy(SceneObject& object) { Engine::Current().Destroy(object); }
void Destroy(Component& component) { Engine::Current().Destroy(component); }

}  // namespace engine
