#pragma once

namespace versioning {

// State of one download of the download manager. The numeric values are part of the
// contract with the hot-fix module, which receives them as plain integers.
enum class DownloadStatus : int {
  Success = 0,
  Progressing = 1,
  Wait = 2,
  Failed = 3,
  Canceled = 4,
};

const char* ToString(DownloadStatus status);

inline bool IsFinished(DownloadStatus status) {
  return status == DownloadStatus::Success || status == DownloadStatus::Failed || status == DownloadStatus::Canceled;
}

}  // namespace versioning
