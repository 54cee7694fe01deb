#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/Expected.h"

namespace versioning {

// How the version manager and its downloads put files on storage for good: flushing a file's
// data, renaming it into place and flushing the folder's entries. The standard layer calls the
// system; a test build may put its own in between (to model what storage keeps at a power cut).
// Any thread.
class FileLayer {
 public:
  virtual ~FileLayer() = default;

  // Flushes the data written to `file` (open as `fd`) to storage.
  virtual engine::Status SyncFile(int fd, const std::filesystem::path& file);
  // Renames `from` onto `to`, replacing it.
  virtual engine::Status Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  // Flushes a folder's entries (what was created, renamed or removed in it) to storage.
  virtual engine::Status SyncFolder(const std::filesystem::path& folder);

  // Flushes the file at `file` (opened for the purpose).
  engine::Status SyncPath(const std::filesystem::path& file);
  // Writes `bytes` to `file` (created or emptied), flushed to storage when `durable`.
  engine::Status WriteWhole(const std::filesystem::path& file, std::string_view bytes, bool durable);
  // Renames a finished file into place and, when `durable`, flushes the folder after; on failure
  // the finished file is removed.
  engine::Status MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to, bool durable);

  // The layer that calls the system.
  static const std::shared_ptr<FileLayer>& Standard();
};

}  // namespace versioning
