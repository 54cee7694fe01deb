#pragma once

#include <string>
#include <string_view>

namespace versioning {

// Names that arrive from the content server (manifest and bundle file names, packed asset
// names) become paths below the download folder. A safe name is a relative path with '/' as
// separator that cannot leave that folder: not empty, not absolute, no backslash, no NUL, no
// empty, "." or ".." segment.
bool IsSafeName(std::string_view name);

// The reason `name` is not safe, or an empty text when it is.
std::string UnsafeNameReason(std::string_view name);

}  // namespace versioning
