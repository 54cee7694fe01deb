#pragma once

#include <cstdint>
#include <string>

namespace versioning {

// One file to download: where from, where to, and what it must look like once it arrived.
struct DownloadInfo {
  std::string bundle{};     // bundle the file belongs to (used by the web-player handler)
  bool encryption = false;  // carried for the download manager
  std::string hash{};       // expected hex digest; empty means not verified
  std::string savePath{};   // local path of the file
  int64_t size = 0;         // expected size in bytes; 0 means unknown
  int64_t maxSize = 0;      // with an unknown size: the most bytes accepted (0: no cap)
  std::string url{};        // download address

  // Length of the file at savePath if it exists, else 0 (a temporary file of an interrupted
  // download is not counted: it is nothing until verified and moved into place).
  int64_t downloadedSize() const;
  // Bytes still to fetch: size - downloadedSize.
  int64_t downloadSize() const { return size - downloadedSize(); }
};

}  // namespace versioning
