/*
 * Turns a download status into its name for display or logs; a number outside the enumerators
 * gives "Unknown" rather than a null pointer.
 */
#include "versioning/download/DownloadStatus.h"

namespace versioning {

const char* ToString(DownloadStatus status) {
  switch (status) {
    case DownloadStatus::Success:
      return "Success";
    case DownloadStatus::Progressing:
      return "Progressing";
    case DownloadStatus::Wait:
      return "Wait";
    case DownloadStatus::Failed:
      return "Failed";
    case DownloadStatus::Canceled:
      return "Canceled";
  }
  return "Unknown";
}

}  // namespace versioning
