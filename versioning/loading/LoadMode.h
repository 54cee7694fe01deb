#pragma once

namespace versioning {

// How assets may be named when they are loaded: by file name (with or without extension) for
// assets under the custom loader's folder words, or only by their full path.
enum class LoadMode : int {
  LoadByName = 0,
  LoadByNameWithoutExtension = 1,
  LoadByRelativePath = 2,
};

}  // namespace versioning
