#include "versioning/manager/PumpPass.h"

namespace versioning {

void PumpPass::Update(const Busy& busy) {
  size_t toVisit = tasks_.size();
  while (toVisit > 0 && !tasks_.empty()) {
    if (busy && busy()) return;
    if (cursor_ >= tasks_.size()) cursor_ = 0;
    --toVisit;
    Step step = tasks_[cursor_];  // the task may add others while it runs
    if (step && !step()) {
      ++cursor_;
      continue;
    }
    tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(cursor_));
  }
}

void PumpPass::Clear() {
  tasks_.clear();
  cursor_ = 0;
}

}  // namespace versioning
