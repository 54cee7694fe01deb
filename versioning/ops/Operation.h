#pragma once

#include <functional>
#include <memory>
#include <string>

#include "versioning/ops/OperationStatus.h"

namespace versioning {

class OperationQueue;

// An asynchronous task of the version manager, advanced by the per-frame pump on the main
// thread. Start sets it Processing and runs the subclass's start step; the pump then runs its
// per-frame step once per frame until it finishes. Finish with an empty error gives Success,
// otherwise Failed; both set the progress to 1. Once the pump sees it finished, it calls the
// completion handler once (and drops it). A routine can wait for it (IsDone()).
class Operation : public std::enable_shared_from_this<Operation> {
 public:
  virtual ~Operation() = default;

  OperationStatus status() const { return status_; }
  float progress() const { return progress_; }
  const std::string& error() const { return error_; }
  bool isDone() const { return status_ == OperationStatus::Success || status_ == OperationStatus::Failed; }
  bool IsDone() const { return isDone(); }

  // Called with the operation when it ends; dropped after the call.
  std::function<void(Operation&)> completed;

  void Finish(const std::string& error = {});

  // Engine of the pump: start step, per-frame step and completion.
  void Start();
  void Update();
  void Complete();

 protected:
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  void set_progress(float progress) { progress_ = progress; }
  // Back to Processing after a finish (a retry); the pump runs it again.
  void Restart();

 private:
  friend class OperationQueue;
  OperationStatus status_ = OperationStatus::Idle;
  float progress_ = 0;
  std::string error_;
  std::weak_ptr<OperationQueue> queue_;  // the pump list it runs in, once started
  bool queued_ = false;
};

}  // namespace versioning
