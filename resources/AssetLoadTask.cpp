/*
 * Implements a one-time result whose Source and tasks share one state, so every copy of a task
 * sees the completion.
 */
#include "resources/AssetLoadTask.h"

AssetLoadTask::Source::Source() : state_(std::make_shared<AssetLoadTaskState>()) {}

void AssetLoadTask::Source::SetResult(std::shared_ptr<engine::Asset> result) const {
  if (state_->done) return;
  state_->done = true;
  state_->result = std::move(result);
  // The list is moved out first, with done already set, so a continuation that adds another one
  // runs it at once instead of growing the list being walked.
  auto continuations = std::move(state_->continuations);
  state_->continuations.clear();
  for (auto& continuation : continuations)
    if (continuation) continuation(state_->result);
}

bool AssetLoadTask::IsDone() const { return state_->done; }

std::shared_ptr<engine::Asset> AssetLoadTask::result() const { return state_->result; }

void AssetLoadTask::ContinueWith(Continuation continuation) const {
  if (!continuation) return;
  if (state_->done)
    continuation(state_->result);
  else
    state_->continuations.push_back(std::move(continuation));
}
