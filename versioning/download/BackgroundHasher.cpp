/*
 * Moves hashing onto a worker thread through a bounded queue of chunks. Update fills a chunk
 * without locking, Submit queues it and takes back an emptied buffer, and Run hashes the chunks in
 * order. One mutex guards the queue, the spare buffers and the flags, and one condition variable
 * signals each change in either direction.
 */
#include "versioning/download/BackgroundHasher.h"

#include <algorithm>

namespace versioning {

// The worker hashes what is already queued before it stops; a partly filled chunk is dropped.
BackgroundHasher::~BackgroundHasher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// 2.5 MiB fed to an empty hasher submits two chunks and leaves 0.5 MiB waiting for more bytes or
// FinishHex.
void BackgroundHasher::Update(std::string_view bytes) {
  while (!bytes.empty()) {
    if (filling_.capacity() < kChunkBytes) filling_.reserve(kChunkBytes);
    const std::size_t take = std::min(bytes.size(), kChunkBytes - filling_.size());
    filling_.insert(filling_.end(), bytes.data(), bytes.data() + take);
    bytes.remove_prefix(take);
    if (filling_.size() == kChunkBytes) Submit();
  }
}

void BackgroundHasher::Submit() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  changed_.wait(lock, [this] { return queue_.size() < kMaxChunks; });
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

void BackgroundHasher::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    std::vector<char> chunk = std::move(queue_.front());
    queue_.erase(queue_.begin());
    hashing_ = true;
    // Hashing runs unlocked so the feeder can go on queueing; the notice tells it that a slot is
    // free.
    lock.unlock();
    changed_.notify_all();
    hasher_.Update(std::string_view(chunk.data(), chunk.size()));
    lock.lock();
    hashing_ = false;
    spare_.push_back(std::move(chunk));
    changed_.notify_all();
  }
}

std::string BackgroundHasher::FinishHex() {
  if (!filling_.empty()) Submit();
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, as the last chunk may still be in the worker's hands; hashing_
  // covers that gap.
  changed_.wait(lock, [this] { return queue_.empty() && !hashing_; });
  return hasher_.FinishHex();
}

}  // namespace versioning
