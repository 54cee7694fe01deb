/*
 * Gives the enumerator's name of a status as a string literal, which the caller must not free.
 */
#include "versioning/loading/LoadableStatus.h"

namespace versioning {

const char* ToString(LoadableStatus status) {
  switch (status) {
    case LoadableStatus::Wait:
      return "Wait";
    case LoadableStatus::Loading:
      return "Loading";
    case LoadableStatus::DependentLoading:
      return "DependentLoading";
    case LoadableStatus::SuccessToLoad:
      return "SuccessToLoad";
    case LoadableStatus::FailedToLoad:
      return "FailedToLoad";
    case LoadableStatus::Unloaded:
      return "Unloaded";
    case LoadableStatus::Downloading:
      return "Downloading";
  }
  // Reached by a value outside the enumerators, such as 7 cast to LoadableStatus.
  return "Unknown";
}

}  // namespace versioning
