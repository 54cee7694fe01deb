/*
 * Moves file writing off the receiving thread. Append fills filling_, which belongs to the feeding
 * thread and needs no lock; Submit passes full chunks to queue_, and Run writes them in order at
 * offset_. Emptied chunks return through spare_, which saves allocations. Begin must precede the
 * first Append, and Finish or Discard must bring the thread to rest before the next Begin, because
 * the thread reads fd_ and onWritten_ without the lock.
 */
#include "versioning/download/QueuedFileWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace versioning {

QueuedFileWriter::~QueuedFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void QueuedFileWriter::Begin(int fd, std::int64_t offset, Progress onWritten) {
  std::lock_guard lock(mutex_);
  fd_ = fd;
  offset_ = offset;
  onWritten_ = std::move(onWritten);
  error_.clear();
  failed_.store(false);
  filling_.clear();
}

// Appending 2.5 MiB to an empty chunk submits two chunks and leaves 0.5 MiB in filling_ until more
// bytes or Finish come.
bool QueuedFileWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (failed_.load(std::memory_order_relaxed)) return false;
    if (filling_.capacity() < kChunkBytes) filling_.reserve(kChunkBytes);
    const std::size_t take = std::min(bytes.size(), kChunkBytes - filling_.size());
    filling_.insert(filling_.end(), bytes.data(), bytes.data() + take);
    bytes.remove_prefix(take);
    if (filling_.size() == kChunkBytes) Submit();
  }
  return !failed_.load(std::memory_order_relaxed);
}

void QueuedFileWriter::Submit() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  // A failure must end this wait as well; the chunk is then dropped and Append returns false.
  changed_.wait(lock, [this] { return queue_.size() < kMaxChunks || failed_.load(); });
  if (failed_.load()) {
    filling_.clear();
    return;
  }
  queue_.push_back(std::move(filling_));
  filling_.clear();
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
    filling_.clear();
  }
  lock.unlock();
  changed_.notify_all();
}

engine::Status QueuedFileWriter::Finish() {
  if (!filling_.empty()) Submit();
  std::unique_lock lock(mutex_);
  // busy_ stays set during onWritten, so the last progress call has returned by the time this wait
  // ends.
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  TrimSpares();
  return error_.empty() ? engine::Status::Ok() : engine::Status::Failure(error_);
}

void QueuedFileWriter::Discard() {
  filling_.clear();
  std::unique_lock lock(mutex_);
  for (auto& chunk : queue_) spare_.push_back(std::move(chunk));
  // Emptying the queue before the wait leaves at most the chunk already taken by the thread.
  queue_.clear();
  changed_.wait(lock, [this] { return !busy_; });
  TrimSpares();
}

void QueuedFileWriter::TrimSpares() {
  // The queue fills only while the disk is slower than the network: between files, keep a few.
  if (spare_.size() > kKeptSpares) spare_.resize(kKeptSpares);
}

std::string QueuedFileWriter::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

bool QueuedFileWriter::WriteChunk(const std::vector<char>& chunk, std::int64_t offset, std::string& error) const {
  std::size_t done = 0;
  while (done < chunk.size()) {
    const ssize_t n = ::pwrite(fd_, chunk.data() + done, chunk.size() - done, static_cast<off_t>(offset) + done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error = n < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
  }
  return true;
}

void QueuedFileWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;  // what is still queued goes with the object
    std::vector<char> chunk = std::move(queue_.front());
    queue_.erase(queue_.begin());
    const std::int64_t offset = offset_;
    busy_ = true;
    lock.unlock();
    changed_.notify_all();  // room in the queue
    std::string error;
    // After a failure the remaining chunks are taken but not written, so Finish still sees the
    // queue run empty and no later bytes land beyond a gap.
    const bool written = failed_.load() ? false : WriteChunk(chunk, offset, error);
    // The end is computed before onWritten, which may swap the chunk for a buffer of another size.
    const std::int64_t end = offset + static_cast<std::int64_t>(chunk.size());
    if (written && onWritten_) onWritten_(end, chunk);
    lock.lock();
    busy_ = false;
    if (written) {
      // A skipped chunk leaves `error` empty, so error_ keeps the first failure.
      offset_ = end;
    } else if (!error.empty() && error_.empty()) {
      error_ = std::move(error);
      failed_.store(true);
    }
    chunk.clear();
    spare_.push_back(std::move(chunk));
    changed_.notify_all();
  }
}

}  // namespace versioning
