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
  std::string url{};        // download address

  // Length of the file at savePath if it exists; else the bytes of an interrupted download
  // (savePath + ".tmp", resumed later) when not more than `size`; else 0.
  int64_t downloadedSize() const;
  // Bytes still to fetch: size - downloadedSize.
  int64_t downloadSize() const { return size - downloadedSize(); }
};

}  // namespace versioning
