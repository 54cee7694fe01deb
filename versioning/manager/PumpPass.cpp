/*
 * Advances tasks from where the last call stopped, visiting no more than were present at its
 * start, so tasks that add others cannot prolong a pass endlessly.
 */
#include "versioning/manager/PumpPass.h"

namespace versioning {

void PumpPass::Update(const Busy& busy) {
  size_t toVisit = tasks_.size();
  while (toVisit > 0 && !tasks_.empty()) {
    if (busy && busy()) return;
    if (cursor_ == tasks_.end()) cursor_ = tasks_.begin();
    --toVisit;
    auto current = cursor_;
    const bool finished = !*current || (*current)();  // the task may add others while it runs
    if (finished)
      cursor_ = tasks_.erase(current);
    else
      ++cursor_;
  }
}

void PumpPass::Clear() {
  tasks_.clear();
  cursor_ = tasks_.end();
}

}  // namespace versioning
