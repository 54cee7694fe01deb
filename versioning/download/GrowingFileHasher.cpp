/*
 * Computes a file's digest on a background thread while the file is still growing. The writer
 * moves written_ forward through Written, and Run moves hashed_ after it, taking the handed-over
 * buffer that starts at hashed_ or else reading the gap back from the file. One mutex guards the
 * shared positions, while busy_ marks the time the thread works outside it; whoever closes the
 * file or resets the hasher first waits for busy_ to clear. Begin comes first for each file, and
 * FinishHex or Abandon lets it go.
 */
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
  // The thread uses the descriptor outside the lock, so the old file may be closed only once no
  // block is under way.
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

void GrowingFileHasher::Written(std::int64_t written, std::vector<char>& chunk) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    written_ = written;
    const auto size = static_cast<std::int64_t>(chunk.size());
    // The buffer is kept only if none of its bytes were hashed yet. With `written` at 5 MiB and a
    // 1 MiB chunk, it is held as starting at 4 MiB. A refused buffer stays with the caller, and
    // its bytes are read back later.
    if (fd_ >= 0 && error_.empty() && size > 0 && held_.size() < kMaxHeld && written - size >= hashed_) {
      std::vector<char> empty;
      if (!emptied_.empty()) {
        empty = std::move(emptied_.back());
        emptied_.pop_back();
      }
      held_.push_back({written - size, std::move(chunk)});
      chunk = std::move(empty);
    }
    wake = !busy_ && HasWork();
  }
  if (wake) changed_.notify_all();
}

// Buffers held for the old content are dropped, as their offsets would now name other bytes. The
// descriptor stays open because the same file is written again.
void GrowingFileHasher::Restart() {
  std::unique_lock lock(mutex_);
  WaitIdle(lock);
  hasher_.FinishHex();  // starts over
  written_ = hashed_ = 0;
  error_.clear();
  DropHeld();
}

engine::Expected<std::string> GrowingFileHasher::FinishHex() {
  std::unique_lock lock(mutex_);
  if (fd_ < 0) return engine::Expected<std::string>::Failure("no file is being hashed");
  finishing_ = true;
  changed_.notify_all();
  // An error also ends the wait, since hashed_ would then never reach written_. The digest is
  // taken before Close, which clears both the hasher and the error.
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
  // A handed-over buffer that comes next is taken whatever its size; read-back waits for a full
  // block, or for any remainder once finishing_ is set.
  if (!held_.empty() && held_.front().from == hashed_) return true;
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
  DropHeld();
}

void GrowingFileHasher::DropHeld() {
  for (Held& held : held_) emptied_.push_back(std::move(held.bytes));
  held_.clear();
  constexpr std::size_t kKeptEmptied = 2;  // between files, keep a few
  if (emptied_.size() > kKeptEmptied) emptied_.resize(kKeptEmptied);
}

std::string GrowingFileHasher::ReadBack(int fd, std::int64_t from, std::size_t count) {
  // Run hashes the whole of block_, so its size must be exactly `count`.
  block_.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, block_.data() + got, count - got, static_cast<off_t>(from) + got);
    if (n > 0)
      got += static_cast<std::size_t>(n);
    else if (n == 0)
      return "shorter than the bytes written to it";
    else if (errno != EINTR)
      return std::strerror(errno);
  }
  return {};
}

void GrowingFileHasher::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || HasWork(); });
    if (stopping_) return;
    const int fd = fd_;
    const std::int64_t from = hashed_;
    std::vector<char> bytes;  // handed over, or empty: read back
    std::int64_t count = std::min(written_ - hashed_, kBlockBytes);
    if (!held_.empty() && held_.front().from == from) {
      bytes = std::move(held_.front().bytes);
      held_.pop_front();
      count = static_cast<std::int64_t>(bytes.size());
    } else if (!held_.empty()) {
      // Stopping there keeps bytes from being hashed twice. If hashed_ is 2 MiB and the first held
      // buffer starts at 2.5 MiB, 0.5 MiB is read back and the buffer follows in the next round.
      count = std::min(count, held_.front().from - from);  // up to the handed-over bytes
    }
    busy_ = true;
    lock.unlock();
    std::string error;
    if (!bytes.empty()) {
      hasher_.Update(std::string_view(bytes.data(), bytes.size()));
    } else {
      error = ReadBack(fd, from, static_cast<std::size_t>(count));
      if (error.empty()) hasher_.Update(std::string_view(block_.data(), block_.size()));
    }
    lock.lock();
    busy_ = false;
    // After an error hashed_ stays put and HasWork turns false, so the thread rests until the
    // error is cleared.
    if (error.empty())
      hashed_ = from + count;
    else
      error_ = "cannot read back " + path_ + ": " + error;
    if (!bytes.empty() && emptied_.size() < kMaxHeld) {
      bytes.clear();
      emptied_.push_back(std::move(bytes));
    }
    changed_.notify_all();
  }
}

}  // namespace versioning
