#pragma once

namespace versioning {

// How a file already in the download folder is judged present and valid: by its size, or by
// its size and content hash. Bundles are always checked by hash when they are downloaded.
enum class VerifyMode : int {
  Size = 0,
  Hash = 1,
};

}  // namespace versioning
