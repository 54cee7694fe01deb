#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/Expected.h"

namespace versioning {

// Checks a bundle file against the size and content hash of its bundle record before it is
// opened, so that a damaged or replaced file is never loaded.
//
// Hashing every bundle at every launch would cost more than reading it, so a file that passed
// is trusted while it stays exactly as it was: same size, modification and change times and
// inode (any write or replacement changes the change time, which user code cannot set). A file
// changed within the current tick of the file clock is checked but not trusted yet, since a
// second change in the same tick would keep its stamp. With a store file the trust is kept
// across runs; without, for this run only. Safe to use from the asset workers.
class BundleFileCheck {
 public:
  BundleFileCheck() = default;
  // Trust kept in `store` (read now, written by Save).
  explicit BundleFileCheck(std::filesystem::path store);

  // Ok when `file` has `size` bytes and, when `hash` is not empty, that content hash.
  engine::Status Verify(const std::filesystem::path& file, std::int64_t size, const std::string& hash);
  // Whether Verify would pass without reading the file.
  bool IsTrusted(const std::filesystem::path& file, std::int64_t size, const std::string& hash) const;
  // Records a file that was checked elsewhere (a download verified on arrival).
  void Trust(const std::filesystem::path& file, std::int64_t size, const std::string& hash);

  // Whether something was trusted since the last Save.
  bool dirty() const;
  // Writes the store when it changed (files that are gone are left out).
  engine::Status Save();

 private:
  struct Stamp {
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    std::uint64_t inode = 0;
    std::string hash;
    bool operator==(const Stamp&) const = default;
  };
  static bool StampOf(const std::filesystem::path& file, Stamp& stamp);
  bool Trusted(const std::string& file, const Stamp& stamp) const;
  void Record(const std::string& file, Stamp stamp);
  void ReadStore();

  std::filesystem::path store_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Stamp> trusted_;
  bool dirty_ = false;
};

}  // namespace versioning
