#pragma once

namespace versioning {

// Status of a loadable of the version manager; the numbers are returned to the hot-fix module.
enum class LoadableStatus : int {
  Wait = 0,
  Loading = 1,
  DependentLoading = 2,
  SuccessToLoad = 3,
  FailedToLoad = 4,
  Unloaded = 5,
  Downloading = 6,
};

const char* ToString(LoadableStatus status);

// Done means the loadable will not change by itself any more.
inline bool IsDone(LoadableStatus status) {
  return status == LoadableStatus::SuccessToLoad || status == LoadableStatus::FailedToLoad ||
         status == LoadableStatus::Unloaded;
}

}  // namespace versioning
