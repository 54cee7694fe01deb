#include "versioning/download/GrowingFileHasher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace versioning {

GrowingFileHasher::~GrowingFileHasher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

engine::Status GrowingFileHasher::Begin(const std::string& path, std::int64_t written) {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  Close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return engine::Status::Failure("cannot read " + path + ": " + std::strerror(errno));
  path_ = path;
  written_ = std::max<std::int64_t>(written, 0);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  lock.unlock();
  changed_.notify_all();
  return engine::Status::Ok();
}

void GrowingFileHasher::Written(std::int64_t written) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    written_ = written;
    // Wake the thread only when it has a whole block to take: not once per piece.
    wake = !busy_ && HasWork();
  }
  if (wake) changed_.notify_all();
}

void GrowingFileHasher::Restart() {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  hasher_.FinishHex();  // starts over
  written_ = hashed_ = 0;
  error_.clear();
}

engine::Expected<std::string> GrowingFileHasher::FinishHex() {
  std::unique_lock lock(mutex_);
  if (fd_ < 0) return engine::Expected<std::string>::Failure("no file is being hashed");
  finishing_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !busy_ && (hashed_ >= written_ || !error_.empty()); });
  engine::Expected<std::string> digest = error_.empty() ? engine::Expected<std::string>(hasher_.FinishHex())
                                                        : engine::Expected<std::string>::Failure(error_);
  Close();
  return digest;
}

void GrowingFileHasher::Abandon() {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  Close();
}

bool GrowingFileHasher::HasWork() const {
  if (fd_ < 0 || !error_.empty()) return false;
  const std::int64_t waiting = written_ - hashed_;
  return waiting >= kBlockBytes || (finishing_ && waiting > 0);
}

void GrowingFileHasher::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
}

void GrowingFileHasher::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  hasher_.FinishHex();  // starts over
  written_ = hashed_ = 0;
  finishing_ = false;
  error_.clear();
}

void GrowingFileHasher::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || HasWork(); });
    if (stopping_) return;
    const int fd = fd_;
    const std::int64_t from = hashed_;
    const auto count = static_cast<std::size_t>(std::min(written_ - hashed_, kBlockBytes));
    busy_ = true;
    lock.unlock();
    block_.resize(count);
    std::size_t got = 0;
    std::string error;
    while (got < count && error.empty()) {
      const ssize_t n = ::pread(fd, block_.data() + got, count - got, static_cast<off_t>(from) + got);
      if (n > 0)
        got += static_cast<std::size_t>(n);
      else if (n == 0)
        error = "shorter than the bytes written to it";
      else if (errno != EINTR)
        error = std::strerror(errno);
    }
    if (error.empty()) hasher_.Update(std::string_view(block_.data(), count));
    lock.lock();
    busy_ = false;
    if (error.empty())
      hashed_ = from + static_cast<std::int64_t>(count);
    else
      error_ = "cannot read back " + path_ + ": " + error;
    changed_.notify_all();
  }
}

}  // namespace versioning
