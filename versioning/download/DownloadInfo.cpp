#include "versioning/download/DownloadInfo.h"

#include <algorithm>
#include <filesystem>

namespace versioning {

namespace {

int64_t LengthOf(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return -1;
  const auto length = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(length);
}

}  // namespace

int64_t DownloadInfo::downloadedSize() const {
  // A partial or complete temporary file counts as nothing: only a file verified and moved into
  // place is on the device (a complete one is still verified and moved by the download).
  return std::max<int64_t>(LengthOf(savePath), 0);
}

}  // namespace versioning
