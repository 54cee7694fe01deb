#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "versioning/format/ContentHash.h"

namespace versioning {

// A content hasher that hashes on a thread of its own, beside the thread that feeds it: a transfer's
// receiving thread only copies the bytes into a queue of chunks (at most kMaxChunks of kChunkBytes
// wait; beyond that Update blocks), so the file is hashed as it arrives without slowing its receipt.
// One feeding thread at a time. The hashing thread starts on first use and ends with the object.
class BackgroundHasher {
 public:
  static constexpr std::size_t kChunkBytes = 1 << 20;
  static constexpr std::size_t kMaxChunks = 8;

  BackgroundHasher() = default;
  ~BackgroundHasher();
  BackgroundHasher(const BackgroundHasher&) = delete;
  BackgroundHasher& operator=(const BackgroundHasher&) = delete;

  void Update(std::string_view bytes);
  // The digest of everything passed so far, once it is hashed; the hasher starts over afterwards.
  std::string FinishHex();

 private:
  void Submit();
  void Run();

  std::vector<char> filling_;  // the feeding thread's chunk
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::vector<char>> queue_;  // chunks in feeding order
  std::vector<std::vector<char>> spare_;  // emptied chunks, reused
  bool hashing_ = false;                  // the thread holds a chunk
  bool stopping_ = false;
  ContentHasher hasher_;  // used by the thread, or by FinishHex once the queue is drained
  std::thread thread_;
};

}  // namespace versioning
