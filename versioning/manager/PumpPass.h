#pragma once

#include <cstddef>
#include <functional>
#include <list>

namespace versioning {

// One pass of the per-frame pump over tasks that advance a step at a time (pending loads and
// unloads, other asynchronous tasks). Each frame visits each task once, starting where the
// previous frame stopped, and stops as soon as `busy` says the frame's budget is spent.
class PumpPass {
 public:
  using Busy = std::function<bool()>;
  using Step = std::function<bool()>;  // advances the task; true once it has finished

  void Add(Step step) { tasks_.push_back(std::move(step)); }
  void Update(const Busy& busy);
  void Clear();
  size_t count() const { return tasks_.size(); }

 private:
  std::list<Step> tasks_;
  std::list<Step>::iterator cursor_ = tasks_.end();
};

}  // namespace versioning
