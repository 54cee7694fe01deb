#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// Resumes every running routine once per frame; a routine ends with its owner component.
class RoutineRunner {
 public:
  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component& owner);
  void Clear() { entries_.clear(); }
  // One turn for each routine that was running when the turn began.
  void ResumeAll();
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    RoutineId id;
    const Component* ownerAddress;
    ObjectRef<Component> owner;
    Routine routine;
    bool stopped = false;
  };
  // Steps once; false when the routine ended (or threw, which is logged).
  static bool StepLogged(Routine& routine);

  std::vector<Entry> entries_;
  RoutineId nextId_ = 1;
  int resuming_ = 0;
};

}  // namespace engine
