/*
 * Advances operations through a shared list, one pass per frame. Starting one links it to the
 * queue, lists it and runs its start step; later passes update it until its status is final, then
 * remove it and call its completion handler. Finishing only records the outcome, so completion
 * waits for the pump even when the start step itself finishes.
 */
#include "versioning/ops/Operation.h"

#include "versioning/ops/OperationQueue.h"

namespace versioning {

const char* ToString(OperationStatus status) {
  switch (status) {
    case OperationStatus::Idle:
      return "Idle";
    case OperationStatus::Processing:
      return "Processing";
    case OperationStatus::Success:
      return "Success";
    case OperationStatus::Failed:
      return "Failed";
  }
  return "Unknown";
}

void Operation::Finish(const std::string& error) {
  error_ = error;
  status_ = error.empty() ? OperationStatus::Success : OperationStatus::Failed;
  progress_ = 1;
}

void Operation::Start() {
  status_ = OperationStatus::Processing;
  progress_ = 0;
  error_.clear();
  OnStart();
}

void Operation::Update() {
  if (status_ == OperationStatus::Processing) OnUpdate();
}

void Operation::Complete() {
  // Moved out before the call, so the handler can assign a new one without destroying itself while
  // it runs.
  auto handler = std::move(completed);
  completed = nullptr;
  if (handler) handler(*this);
}

void Operation::Restart() {
  status_ = OperationStatus::Processing;
  error_.clear();
  if (auto queue = queue_.lock(); queue && !queued_) queue->Add(shared_from_this());
}

void OperationQueue::Start(const std::shared_ptr<Operation>& operation) {
  if (!operation) return;
  operation->queue_ = weak_from_this();
  Add(operation);
  operation->Start();
}

void OperationQueue::Add(const std::shared_ptr<Operation>& operation) {
  if (operation->queued_) return;
  operation->queued_ = true;
  running_.push_back(operation);
}

void OperationQueue::Update(const Busy& busy) {
  // Operations started during this pass (by completion handlers) wait for the next frame.
  size_t toVisit = running_.size();
  while (toVisit > 0 && !running_.empty()) {
    // Returning here keeps the cursor in place: if time runs out after A of A, B, C, the next
    // frame visits B, C, A.
    if (busy && busy()) return;
    if (cursor_ == running_.end()) cursor_ = running_.begin();
    std::shared_ptr<Operation> operation = *cursor_;
    --toVisit;
    operation->Update();
    if (!operation->isDone()) {
      ++cursor_;
      continue;
    }
    cursor_ = running_.erase(cursor_);
    // Cleared before completion, so that a handler which retries the operation can queue it again.
    operation->queued_ = false;
    operation->Complete();
  }
}

void OperationQueue::Clear() {
  for (auto& operation : running_) {
    operation->queued_ = false;
    operation->queue_.reset();
  }
  running_.clear();
  // Clearing the list invalidates iterators to its elements.
  cursor_ = running_.end();
}

}  // namespace versioning
