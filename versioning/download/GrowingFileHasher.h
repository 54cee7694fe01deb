#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Expected.h"
#include "versioning/format/ContentHash.h"

namespace versioning {

// Hashes a file on a thread of its own while another thread writes it: the writer says how many of
// the file's first bytes are in place, and may hand over the buffer it has just written (taking an
// empty one back), which is then hashed from memory; bytes not handed over (a resumed file's first
// part, or while kMaxHeld buffers wait) are read back from the file (the page cache). The writer
// neither copies the bytes nor waits for the hashing; only FinishHex waits, for the bytes the thread
// has not reached yet. One writing thread. The thread starts on first use and ends with the object.
class GrowingFileHasher {
 public:
  static constexpr std::int64_t kBlockBytes = 1 << 20;  // read back and hashed at a time
  static constexpr std::size_t kMaxHeld = 8;            // buffers handed over that wait to be hashed

  GrowingFileHasher() = default;
  ~GrowingFileHasher();
  GrowingFileHasher(const GrowingFileHasher&) = delete;
  GrowingFileHasher& operator=(const GrowingFileHasher&) = delete;

  // Starts over on the file at `path`, whose first `written` bytes are in place already (a resumed
  // file: they are hashed in the background too).
  engine::Status Begin(const std::string& path, std::int64_t written = 0);
  // The file's first `written` bytes are in place.
  void Written(std::int64_t written);
  // The same, and `chunk` holds the bytes just written (those before `written`): the hasher may take
  // them, leaving an empty buffer (with room, when it has one to spare) in their place.
  void Written(std::int64_t written, std::vector<char>& chunk);
  // The file is cut to nothing and written again: hashing starts over from its first byte. Call it
  // before cutting the file.
  void Restart();
  // The digest of the file's written bytes once they are all hashed, or why they could not be read
  // back. Lets the file go; the hasher starts over with the next Begin.
  engine::Expected<std::string> FinishHex();
  // Lets the file go without a digest.
  void Abandon();

 private:
  void Run();
  bool HasWork() const;                               // lock held
  void WaitIdle(std::unique_lock<std::mutex>& lock);  // until no block is being read or hashed
  void Close();                                       // lock held, thread idle
  void DropHeld();                                    // lock held, thread idle
  // Reads `count` bytes at `from` into block_; the error, if any.
  std::string ReadBack(int fd, std::int64_t from, std::size_t count);

  struct Held {
    std::int64_t from;  // where the bytes sit in the file
    std::vector<char> bytes;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  int fd_ = -1;
  std::string path_;
  std::int64_t written_ = 0;  // bytes the writer has put in place
  std::int64_t hashed_ = 0;   // bytes the thread has hashed
  bool finishing_ = false;    // FinishHex waits: the last bytes are hashed however few they are
  bool busy_ = false;         // the thread reads or hashes a block, outside the lock
  bool stopping_ = false;
  std::string error_;                       // a failed read-back: nothing more is hashed until the next start
  ContentHasher hasher_;                    // used by the thread, or under the lock while it is idle
  std::vector<char> block_;                 // the thread's, for bytes read back
  std::deque<Held> held_;                   // handed over, in file order
  std::vector<std::vector<char>> emptied_;  // hashed buffers, given back in exchange
  std::thread thread_;
};

}  // namespace versioning
