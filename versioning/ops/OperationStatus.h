#pragma once

namespace versioning {

// Status of an operation of the version manager; the values are returned to the hot-fix module.
enum class OperationStatus : int {
  Idle = 0,
  Processing = 1,
  Success = 2,
  Failed = 3,
};

const char* ToString(OperationStatus status);

}  // namespace versioning
