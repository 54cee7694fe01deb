#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Expected.h"

namespace versioning {

// Writes a transfer's bytes to its file on a thread of its own: the receiving thread only copies each
// piece into a queue of chunks (at most kMaxChunks of kChunkBytes wait; beyond that Append blocks)
// and goes back to the network while the file is written. Chunks are written in order at increasing
// offsets, so the file always holds a prefix of the bytes; after each chunk, `onWritten` hears how far
// the file now goes and may take the chunk's bytes, leaving another buffer in their place (on the
// writing thread). One feeding thread at a time. The writing thread starts
// on first use and ends with the object.
class QueuedFileWriter {
 public:
  static constexpr std::size_t kChunkBytes = 1 << 20;
  static constexpr std::size_t kMaxChunks = 8;
  using Progress = std::function<void(std::int64_t end, std::vector<char>& chunk)>;

  QueuedFileWriter() = default;
  ~QueuedFileWriter();
  QueuedFileWriter(const QueuedFileWriter&) = delete;
  QueuedFileWriter& operator=(const QueuedFileWriter&) = delete;

  // Starts writing to `fd` (which stays the caller's) at `offset`; nothing may be queued.
  void Begin(int fd, std::int64_t offset, Progress onWritten = {});
  // Queues a copy of `bytes`; false once a write has failed (error() says why).
  bool Append(std::string_view bytes);
  // Writes everything queued, then reports the first failed write, if any.
  engine::Status Finish();
  // Drops what is still queued, after the write under way (a stopped or failed transfer).
  void Discard();
  std::string error() const;

 private:
  static constexpr std::size_t kKeptSpares = 2;
  void Submit();
  void TrimSpares();  // lock held
  void Run();
  bool WriteChunk(const std::vector<char>& chunk, std::int64_t offset, std::string& error) const;

  std::vector<char> filling_;  // the feeding thread's chunk
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<char>> queue_;  // chunks in feeding order
  std::vector<std::vector<char>> spare_;  // emptied chunks, reused
  int fd_ = -1;
  std::int64_t offset_ = 0;  // where the next chunk goes
  Progress onWritten_;
  bool busy_ = false;  // the thread writes a chunk, outside the lock
  bool stopping_ = false;
  std::atomic<bool> failed_{false};
  std::string error_;
  std::thread thread_;
};

}  // namespace versioning
