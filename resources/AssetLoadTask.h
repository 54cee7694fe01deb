#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"

// The task of an asynchronous asset load: it completes once, on the main thread, with the
// loaded engine object or empty (a failed load never makes the task fail). A routine can wait
// for it (IsDone); continuations added after completion run at once.
class AssetLoadTask {
 public:
  using Continuation = std::function<void(const std::shared_ptr<engine::Asset>&)>;

  // The completing side of a task.
  class Source {
   public:
    Source();
    AssetLoadTask task() const { return AssetLoadTask(state_); }
    // Completes the task and runs its continuations; later calls change nothing.
    void SetResult(std::shared_ptr<engine::Asset> result) const;

   private:
    std::shared_ptr<struct AssetLoadTaskState> state_;
  };

  bool IsDone() const;
  // The object; empty until done and after a failed load.
  std::shared_ptr<engine::Asset> result() const;
  template <class T>
  std::shared_ptr<T> Result() const {
    return std::dynamic_pointer_cast<T>(result());
  }
  void ContinueWith(Continuation continuation) const;

 private:
  explicit AssetLoadTask(std::shared_ptr<AssetLoadTaskState> state) : state_(std::move(state)) {}
  std::shared_ptr<AssetLoadTaskState> state_;
};

struct AssetLoadTaskState {
  bool done = false;
  std::shared_ptr<engine::Asset> result;
  std::vector<AssetLoadTask::Continuation> continuations;
};
