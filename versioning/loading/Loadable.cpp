/*
 * Takes a loadable from its first user to its unloading. Load and LoadNow both add a user and call
 * OnLoad only from Wait; Load leaves the rest to the pump's visits, while LoadNow finishes on the
 * spot. Finish settles status, error and timing, and the last Release queues the object on the
 * pump's unused list. The pump is held weakly, so each use locks it first and copes with its
 * absence.
 */
#include "versioning/loading/Loadable.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/loading/LoadablePump.h"
#include "versioning/manager/VersionManager.h"

namespace versioning {

namespace {

std::weak_ptr<LoadablePump> CurrentPump() {
  if (!VersionManager::HasCurrent()) return {};
  return AssetLoading::Of(VersionManager::Current()).sharedPump();
}

}  // namespace

Loadable::Loadable() : Loadable(CurrentPump()) {}

Loadable::Loadable(std::weak_ptr<LoadablePump> pump) : pump_(std::move(pump)) {}

Loadable::~Loadable() = default;

std::string Loadable::fileName() const {
  const size_t slash = pathOrURL_.find_last_of("/\\");
  return slash == std::string::npos ? pathOrURL_ : pathOrURL_.substr(slash + 1);
}

VersionManager* Loadable::versions() const {
  auto pump = pump_.lock();
  return pump ? &pump->versions() : nullptr;
}

void Loadable::LogWarning(const std::string& message) const {
  if (VersionManager* manager = versions())
    manager->LogWarning(message);
  else
    engine::log::Warning(message);
}

void Loadable::AddUser() {
  // Released to 0 and loaded again before the pump unloaded it: revived as it is.
  if (auto pump = pump_.lock(); pump && reference_.unused()) pump->TakeOffUnused(*this);
  // Retain comes after the check above, which needs the old count: at 1 the loadable would no
  // longer look unused and would stay on the unused list.
  reference_.Retain();
}

void Loadable::Load() {
  AddUser();
  // Listed even if loading ended long ago, so that a later pump visit calls OnComplete for the new
  // user as well.
  if (auto pump = pump_.lock()) pump->AddLoading(shared_from_this());
  if (status_ == LoadableStatus::Wait) {
    status_ = LoadableStatus::Loading;
    MarkStart();
    OnLoad();
  }
}

void Loadable::LoadNow() {
  AddUser();
  WaitForCompletion();
  OnComplete();
}

void Loadable::Release() {
  // Reference itself has no lower bound, so this check keeps the count from dropping below 0.
  if (reference_.count() <= 0) {
    LogWarning("Release " + typeName() + " " + fileName() + ".");
    return;
  }
  reference_.Release();
  if (!reference_.unused()) return;
  if (auto pump = pump_.lock()) pump->AddUnused(shared_from_this());
  OnUnused();
}

void Loadable::WaitForCompletion() {
  if (isDone()) return;
  if (status_ == LoadableStatus::Wait) {
    status_ = LoadableStatus::Loading;
    MarkStart();
    OnLoad();
  }
  // OnLoad may already have finished the load.
  if (!isDone()) OnWaitForCompletion();
  // A step that returns without an outcome becomes a failure, so the loadable is done when this
  // method returns.
  if (!isDone()) Finish(typeName() + " " + fileName() + " could not be loaded synchronously");
}

void Loadable::Finish(std::string error) {
  error_ = std::move(error);
  status_ = error_.empty() ? LoadableStatus::SuccessToLoad : LoadableStatus::FailedToLoad;
  progress_ = 1;
  if (engine::Engine::HasCurrent()) {
    engine::Engine& engine = engine::Engine::Current();
    endTime_ = engine.realtimeSinceStartup();
    endFrame_ = engine.time().frameCount();
  }
}

void Loadable::MarkStart() {
  if (!engine::Engine::HasCurrent()) return;
  engine::Engine& engine = engine::Engine::Current();
  startTime_ = engine.realtimeSinceStartup();
  startFrame_ = engine.time().frameCount();
  // A negative end means still running: with a start at 10 s, an end of 12.5 gives 2.5 elapsed,
  // while -1 at 11 s gives 1 so far.
  endTime_ = -1;
  endFrame_ = -1;
}

float Loadable::elapsedSeconds() const {
  if (endTime_ >= 0) return static_cast<float>(endTime_ - startTime_);
  if (!engine::Engine::HasCurrent()) return 0;
  return static_cast<float>(engine::Engine::Current().realtimeSinceStartup() - startTime_);
}

int Loadable::elapsedFrames() const {
  if (endFrame_ >= 0) return static_cast<int>(endFrame_ - startFrame_);
  if (!engine::Engine::HasCurrent()) return 0;
  return static_cast<int>(engine::Engine::Current().time().frameCount() - startFrame_);
}

void Loadable::Update() {
  if (!isDone()) OnUpdate();
}

void Loadable::Complete() { OnComplete(); }

void Loadable::Unload() {
  if (status_ == LoadableStatus::Unloaded) return;
  // Runs before the status changes, so the subclass can still see how the load ended.
  OnUnload();
  status_ = LoadableStatus::Unloaded;
  if (VersionManager* manager = versions()) manager->Log("Unload " + typeName() + " " + fileName() + ".");
}

}  // namespace versioning
