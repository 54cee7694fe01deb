/*
 * Drives a bundle from fetching to opening, either step by step in OnUpdate() or in one blocking
 * call.
 */
#include "resources/FetchedBundle.h"

#include <chrono>
#include <thread>

void FetchedBundle::OnLoad() {
  if (StartFetch()) set_status(versioning::LoadableStatus::Downloading);
}

bool FetchedBundle::AfterFetch() {
  const std::string error = EndFetch();
  if (!error.empty()) {
    Finish(error);
    return false;
  }
  OnFetched();
  set_status(versioning::LoadableStatus::Loading);
  return true;
}

void FetchedBundle::OnUpdate() {
  if (status() == versioning::LoadableStatus::Downloading) {
    // A size of zero would divide by zero. Half the bytes received shows as 0.45; the rest above
    // 0.9 is left for opening.
    if (info().size > 0)
      set_progress(0.9f * static_cast<float>(FetchedBytes()) / static_cast<float>(info().size));
    if (!FetchDone() || !AfterFetch()) return;
  }
  // Reached in the same update in which the fetch ends.
  StepOpenFile(file_);
}

void FetchedBundle::OnWaitForCompletion() {
  if (status() == versioning::LoadableStatus::Downloading) {
    while (!FetchDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!AfterFetch()) return;
  }
  OpenFileNow(file_);
}

void FetchedBundle::OnUnload() {
  DropFetch();
  Bundle::OnUnload();
}
