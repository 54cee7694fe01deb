#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>

#include "versioning/ops/Operation.h"

namespace versioning {

// The version manager's running operations. Each frame the pump visits each of them once,
// starting where the previous frame stopped, and stops early as soon as `busy` says the
// frame's budget is spent; the rest waits for the next frame. Owned through a shared_ptr, so
// that an operation retried after the queue is gone simply does not run.
class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
 public:
  using Busy = std::function<bool()>;

  // Starts the operation and keeps it running in the pump.
  void Start(const std::shared_ptr<Operation>& operation);
  void Update(const Busy& busy);
  // Drops every running operation without completing it (shutdown).
  void Clear();
  size_t count() const { return running_.size(); }
  // The running operations, for tools and tests that look for one of a kind.
  const std::list<std::shared_ptr<Operation>>& running() const { return running_; }

 private:
  friend class Operation;
  void Add(const std::shared_ptr<Operation>& operation);

  // A list, so that an operation leaves from the middle at constant cost however many run.
  std::list<std::shared_ptr<Operation>> running_;
  std::list<std::shared_ptr<Operation>>::iterator cursor_ = running_.end();
};

}  // namespace versioning
