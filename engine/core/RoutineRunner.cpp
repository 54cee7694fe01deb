#include "engine/core/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "engine/core/EngineLog.h"

namespace engine {

bool RoutineRunner::StepLogged(Routine& routine) {
  try {
    return routine.Step();
  } catch (const std::exception& e) {
    log::Exception(e.what());
  } catch (...) {
    log::Exception("unknown exception in a routine");
  }
  return false;
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  RoutineId id = nextId_++;
  // Run up to the first wait now; only a routine that still has work joins the list.
  if (!StepLogged(routine)) return id;
  if (owner.IsDestroyed()) return id;
  entries_.push_back(Entry{id, &owner, ObjectRef<Component>(&owner), std::move(routine)});
  return id;
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e.id == id) e.stopped = true;
  if (!resuming_) std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
}

void RoutineRunner::StopAll(const Component& owner) {
  for (auto& e : entries_)
    if (e.ownerAddress == &owner) e.stopped = true;
  if (!resuming_) std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
}

void RoutineRunner::ResumeAll() {
  ++resuming_;
  size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (entries_[i].stopped) continue;
    if (!entries_[i].owner) {
      entries_[i].stopped = true;
      continue;
    }
    // Move the routine out while it runs: it may start new routines (reallocating the list).
    Routine running = std::move(entries_[i].routine);
    bool more = StepLogged(running);
    if (more && !entries_[i].stopped && entries_[i].owner)
      entries_[i].routine = std::move(running);
    else
      entries_[i].stopped = true;
  }
  --resuming_;
  std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
}

}  // namespace engine
