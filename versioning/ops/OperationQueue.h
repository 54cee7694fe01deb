#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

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

 private:
  friend class Operation;
  void Add(const std::shared_ptr<Operation>& operation);

  std::vector<std::shared_ptr<Operation>> running_;
  size_t cursor_ = 0;
};

}  // namespace versioning
