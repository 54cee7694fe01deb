#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/AppInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/Event.h"
#include "engine/core/FrameTime.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Localisation.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scenes.h"
#include "engine/core/Screen.h"
#include "engine/core/TextMeasure.h"

namespace engine {

// The frame loop and everything it drives. One engine runs at a time, on the main thread; it is the
// "current" engine from construction to destruction (tests make one per test).
//
// A frame: time advances from the clock; start-up hooks (first frame only); pre-frame hooks; the queued
// input is applied and the input hooks run; first-frame calls of new components; per-frame calls; routines; delayed
// calls; late per-frame calls; the immediate-mode GUI pass; post-frame hooks; then objects destroyed during the frame
// are torn down.
class Engine {
 public:
  explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<SteadyClock>(), AppInfo app = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();
  // Where the current engine's address is kept (null when none runs), for readers that check it in
  // place instead of asking (the script host's frame time).
  static Engine* const* CurrentSlot();

  Clock& clock() { return *clock_; }
  FrameTime& time() { return time_; }
  // Real time since the engine was made, read now (not at the frame start).
  double realtimeSinceStartup() const { return clock_->Now() - startTime_; }
  EngineLog& log() { return log_; }
  ComponentRegistry& componentTypes() { return registry_; }
  Scenes& scenes() { return *scenes_; }
  RoutineRunner& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }
  AppInfo& app() { return app_; }
  Localisation& localisation() { return localisation_; }
  RandomGenerator& random() { return random_; }
  Screen& screen() { return screen_; }
  Input& input() { return input_; }
  Layers& layers() { return layers_; }
  TextMeasure& textMeasure() { return textMeasure_; }
  // Grows whenever objects or components are added, removed, moved, activated or enabled: caches of
  // the hierarchy (the UI's draw order) compare it to know when to rebuild.
  unsigned long long hierarchyVersion() const { return hierarchyVersion_; }
  void NoteHierarchyChange() {
    ++hierarchyVersion_;
    ++geometryVersion_;
  }
  // Grows whenever a placement, a UI rectangle, the hierarchy or anything else the UI geometry depends on changes:
  // cached rectangles and the event system's raycast list compare it (SceneObject::NoteGeometryChange).
  unsigned long long geometryVersion() const { return geometryVersion_; }
  void NoteGeometryVersion() { ++geometryVersion_; }
  // While a layout writes its own results into placement nodes, the writes change the geometry but do
  // not mark their objects as changed (see GeometryMarksMuted).
  bool geometryMarksMuted() const { return geometryMarksMuted_ > 0; }
  void MuteGeometryMarks(bool mute) { geometryMarksMuted_ += mute ? 1 : -1; }
  // The build settings (JSON object) the app was started with.
  nlohmann::json& settings() { return settings_; }
  // The service of type T for this engine, made on first use (see EngineServices).
  template <class T>
  T& service() {
    return services_.Get<T>(*this);
  }

  void Step();
  // Steps until Quit, or `frames` frames when given; returns the exit status.
  int Run(std::optional<long long> frames = std::nullopt);
  void Quit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  void SetAppPaused(bool paused);
  void SetAppFocused(bool focused);
  // Paused: the app's window is minimised or hidden (the frames go on, at a low rate).
  bool appPaused() const { return appPaused_; }

  // Destruction takes effect at the end of the current frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  void DestroyImmediate(SceneObject& object);

  Event<>& startupHooks() { return startup_; }
  Event<>& preFrameHooks() { return preFrame_; }
  Event<>& postFrameHooks() { return postFrame_; }
  // Right after the frame's input is applied, before any per-frame call: the UI event system runs here.
  Event<>& inputHooks() { return inputHooks_; }
  Event<>& guiPassBegin() { return guiBegin_; }
  Event<>& guiPassEnd() { return guiEnd_; }
  // Right after the per-frame, late per-frame and immediate-mode GUI calls of the components (before
  // routines, before the GUI pass ends): where batched callbacks of scripted components run.
  Event<>& framePassDone() { return framePassDone_; }
  Event<>& latePassDone() { return latePassDone_; }
  Event<>& guiCallsDone() { return guiCallsDone_; }

  void RegisterComponent(Component& component);
  // Takes a component out of every list (at its tear-down); its places are compacted at the frame's end.
  void UnlistComponent(Component& component);
  // Takes a component out of one per-frame pass for good (the moment's own body ran).
  void LeavePass(Component& component, Component::EngineList list);
  // The component was started, or became live or stopped being live: the passes follow.
  void NoteRunnable(Component& component);

 private:
  template <class F>
  void RunPass(Component::EngineList list, F&& call);
  void RunStarts();
  void ProcessDestroyed();
  void Unlist(Component& component, Component::EngineList list);
  void CompactLists();

  std::unique_ptr<Clock> clock_;
  bool appPaused_ = false;
  double startTime_;
  FrameTime time_;
  EngineLog log_;
  ComponentRegistry registry_;
  RoutineRunner routines_;
  DelayedCalls delayedCalls_;
  AppInfo app_;
  Localisation localisation_;
  RandomGenerator random_;
  Screen screen_;
  nlohmann::json settings_ = nlohmann::json::object();
  std::unique_ptr<Scenes> scenes_;
  EngineServices services_;
  // Components in registration order, one list per purpose (Component::EngineList); a torn-down or
  // departed component leaves a null that CompactLists removes when no pass is running.
  std::array<std::vector<Component*>, Component::kEngineListCount> lists_;
  // Beside each list, entry by entry: 1 where the component is started and live (enabled and active
  // in the hierarchy), so a pass calls it without touching the component or its object first.
  // Kept up to date on every start, enable, disable, activation and tear-down, also mid-pass.
  std::array<std::vector<std::uint8_t>, Component::kEngineListCount> runnable_;
  bool listHoles_ = false;
  int passDepth_ = 0;  // passes under way (a component may step the engine from inside one)
  std::vector<ObjectRef<SceneObject>> destroyObjects_;
  std::vector<ObjectRef<Component>> destroyComponents_;
  // Tear-down code may destroy objects immediately, even the one being torn down or its ancestors:
  // those are torn down at once but freed only when the outermost tear-down is over.
  int tearDownDepth_ = 0;
  std::vector<std::unique_ptr<SceneObject>> freedAfterTearDown_;
  void EndTearDown();
  Event<> startup_, preFrame_, postFrame_, guiBegin_, guiEnd_, inputHooks_, framePassDone_, latePassDone_,
      guiCallsDone_;
  Input input_;
  Layers layers_;
  TextMeasure textMeasure_;
  unsigned long long hierarchyVersion_ = 0;
  unsigned long long geometryVersion_ = 0;
  int geometryMarksMuted_ = 0;
  bool started_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  Engine* previous_ = nullptr;
};

// Destroys at the end of the frame, through the current engine.
void Destroy(SceneObject& object);
void Destroy(Component& component);

// Mutes the geometry marks of the current engine for a scope (the UI layout's own writes).
class GeometryMarksMuted {
 public:
  GeometryMarksMuted() : engine_(Engine::HasCurrent() ? &Engine::Current() : nullptr) {
    if (engine_) engine_->MuteGeometryMarks(true);
  }
  ~GeometryMarksMuted() {
    if (engine_) engine_->MuteGeometryMarks(false);
  }
  GeometryMarksMuted(const GeometryMarksMuted&) = delete;
  GeometryMarksMuted& operator=(const GeometryMarksMuted&) = delete;

 private:
  Engine* engine_;
};

}  // namespace engine
