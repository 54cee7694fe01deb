#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "versioning/format/Expected.h"

namespace versioning {

// Checks a bundle file against the size and content hash of its bundle record before it is
// opened, so that a damaged or replaced file is never loaded. A file that passed is trusted for
// the rest of the run while its size and modification time stay the same, so bundles that are
// loaded again are not hashed again. Safe to use from the asset workers.
class BundleFileCheck {
 public:
  // Ok when `file` has `size` bytes and, when `hash` is not empty, that content hash.
  Status Verify(const std::filesystem::path& file, std::int64_t size, const std::string& hash);
  // Whether Verify would pass without reading the file.
  bool IsTrusted(const std::filesystem::path& file, std::int64_t size, const std::string& hash) const;
  // Records a file that was checked elsewhere (a download verified on arrival).
  void Trust(const std::filesystem::path& file, std::int64_t size, const std::string& hash);

 private:
  using Key = std::tuple<std::string, std::int64_t, std::int64_t, std::string>;  // file, size, time, hash
  static bool MakeKey(const std::filesystem::path& file, std::int64_t size, const std::string& hash, Key& key);

  mutable std::mutex mutex_;
  std::set<Key> trusted_;
};

}  // namespace versioning
