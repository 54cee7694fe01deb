/*
 * Puts files on storage through system calls and reports each failure as a Status with the path
 * and the system's reason. A durable replacement takes two steps: WriteWhole with the flush on a
 * temporary file, then MoveIntoPlace, which renames it and flushes the folder. The non-virtual
 * helpers go through the virtual SyncFile, Rename and SyncFolder, so an override of these sees
 * their flushes and renames too.
 */
#include "versioning/download/FileLayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;
using engine::Status;

namespace versioning {

namespace {

Status Errno(const std::string& what) { return Status::Failure(what + ": " + std::strerror(errno)); }

}  // namespace

Status FileLayer::SyncFile(int fd, const fs::path& file) {
  if (::fdatasync(fd) != 0) return Errno("cannot flush " + file.string());
  return Status::Ok();
}

Status FileLayer::Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) return Status::Failure("cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
  return Status::Ok();
}

Status FileLayer::SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Errno("cannot open the folder " + folder.string());
  const bool synced = ::fsync(fd) == 0;
  // close may change errno, so the reason of a failed fsync is kept across it.
  const int error = errno;
  ::close(fd);
  if (!synced) {
    errno = error;
    return Errno("cannot flush the folder " + folder.string());
  }
  return Status::Ok();
}

Status FileLayer::SyncPath(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Errno("cannot open " + file.string());
  Status synced = SyncFile(fd, file);
  ::close(fd);
  return synced;
}

Status FileLayer::WriteWhole(const fs::path& file, std::string_view bytes, bool durable) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return Status::Failure("cannot create folder " + file.parent_path().string() + ": " + ec.message());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Errno("cannot write " + file.string());
  // write may take fewer bytes than asked, so the loop goes on from `done`; a call interrupted by
  // a signal is repeated.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Status failed = Errno("cannot write " + file.string());
      ::close(fd);
      fs::remove(file, ec);
      return failed;
    }
    done += static_cast<std::size_t>(n);
  }
  Status synced = durable ? SyncFile(fd, file) : Status::Ok();
  // A late write error can surface at close, but an earlier flush error is the one reported.
  // Either way the file is removed, so no doubtful content stays behind.
  if (::close(fd) != 0 && synced) synced = Errno("cannot write " + file.string());
  if (!synced) fs::remove(file, ec);
  return synced;
}

// The data of `from` must be flushed beforehand, since this flushes the folder's entry alone. When
// that last flush fails, the file already stands at `to`.
Status FileLayer::MoveIntoPlace(const fs::path& from, const fs::path& to, bool durable) {
  if (Status moved = Rename(from, to); !moved) {
    std::error_code ignored;
    fs::remove(from, ignored);
    return moved;
  }
  return durable ? SyncFolder(to.parent_path()) : Status::Ok();
}

const std::shared_ptr<FileLayer>& FileLayer::Standard() {
  static const std::shared_ptr<FileLayer> standard = std::make_shared<FileLayer>();
  return standard;
}

}  // namespace versioning
