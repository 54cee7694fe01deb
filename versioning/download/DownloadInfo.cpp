#include "versioning/download/DownloadInfo.h"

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
  if (const int64_t whole = LengthOf(savePath); whole >= 0) return whole;
  // Not in place yet: the bytes of an interrupted download, which will be resumed.
  const int64_t partial = LengthOf(savePath + ".tmp");
  if (partial <= 0 || (size > 0 && partial > size)) return 0;
  return partial;
}

}  // namespace versioning
