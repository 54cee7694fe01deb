#include "versioning/download/DownloadInfo.h"

#include <filesystem>

namespace versioning {

int64_t DownloadInfo::downloadedSize() const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(savePath, ec)) return 0;
  const auto length = std::filesystem::file_size(savePath, ec);
  return ec ? 0 : static_cast<int64_t>(length);
}

}  // namespace versioning
