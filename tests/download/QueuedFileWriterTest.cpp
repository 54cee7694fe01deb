/*
 * Checks a writer that takes bytes through Append and puts them into an already open descriptor,
 * with a separate thread doing the writing. A run is Begin, any number of Append calls, then
 * Finish or Discard, and the descriptor is closed after that. One test compares the finished file
 * and the reported offsets with the source bytes; the other covers a failing descriptor and an
 * abandoned run. Both reuse one writer, so state left over from an earlier run would show.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempFolder.h"
#include "versioning/download/QueuedFileWriter.h"

namespace {

using versioning::QueuedFileWriter;
constexpr std::size_t kChunk = QueuedFileWriter::kChunkBytes;

// The i / 7 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is 36,
// so a misplaced chunk does not pass as the right one.
std::string Bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return bytes;
}

// A failed ASSERT here returns from Feed alone; the calling test carries on.
void Feed(QueuedFileWriter& writer, std::string_view bytes, std::size_t piece) {
  for (std::size_t at = 0; at < bytes.size(); at += piece) ASSERT_TRUE(writer.Append(bytes.substr(at, piece)));
}

TEST(QueuedFileWriterTest, TheFileGetsEveryPieceInOrderAfterWhatItHeld) {
  struct Case {
    std::size_t kept;  // bytes already in the file (a resumed one)
    std::size_t size;
    std::size_t piece;
  } cases[] = {
      {0, 0, 1},
      {0, 1, 1},
      {0, kChunk + 1, 7000},
      // More chunks than may wait: the feeder waits for the writing thread.
      {0, (QueuedFileWriter::kMaxChunks + 3) * kChunk + 17, 256 * 1024},
      {5, 2 * kChunk, 100 * 1024},
  };
  testing_support::TempFolder folder("queued-writer");
  QueuedFileWriter writer;  // the same one each time
  for (const Case& c : cases) {
    const std::string whole = Bytes(c.kept + c.size);
    const auto path = folder.Write("f.tmp", std::string_view(whole).substr(0, c.kept));
    // Opened without O_TRUNC or O_APPEND, so the kept bytes survive only if writing starts at the
    // offset given to Begin.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<std::int64_t> ends;
    // `end` is the file offset just past the chunk, kept bytes included, so the chunk starts at
    // end - chunk.size().
    writer.Begin(fd, static_cast<std::int64_t>(c.kept), [&](std::int64_t end, std::vector<char>& chunk) {
      ends.push_back(end);
      EXPECT_EQ(std::string_view(chunk.data(), chunk.size()),
                std::string_view(whole).substr(end - chunk.size(), chunk.size()));
    });
    Feed(writer, std::string_view(whole).substr(c.kept), c.piece);
    EXPECT_TRUE(writer.Finish().ok());
    ::close(fd);
    EXPECT_EQ(testing_support::TempFolder::Read(path), whole) << c.size << " bytes in pieces of " << c.piece;
    if (c.size > 0) {
      ASSERT_FALSE(ends.empty());
      EXPECT_EQ(ends.back(), static_cast<std::int64_t>(whole.size()));
      EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
    }
  }
}

TEST(QueuedFileWriterTest, AFailedWriteIsReportedAndDiscardedBytesLeaveAPrefix) {
  testing_support::TempFolder folder("queued-writer");
  const auto path = folder.Write("f.tmp", "");
  QueuedFileWriter writer;
  {
    // Writing to a read-only descriptor fails. The failure may surface in an Append or not until
    // Finish, so the loop tolerates a refusal and Finish must report it.
    const int readOnly = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    writer.Begin(readOnly, 0);
    const std::string bytes = Bytes(3 * kChunk);
    bool accepted = true;
    for (std::size_t at = 0; at < bytes.size() && accepted; at += kChunk)
      accepted = writer.Append(std::string_view(bytes).substr(at, kChunk));
    const engine::Status finished = writer.Finish();
    EXPECT_FALSE(finished.ok());
    EXPECT_FALSE(writer.error().empty());
    ::close(readOnly);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  writer.Begin(fd, 0);  // starts afresh after the failure
  const std::string bytes = Bytes(4 * kChunk + 3);
  Feed(writer, bytes, 64 * 1024);
  writer.Discard();
  ::close(fd);
  // How much reached the file before Discard depends on timing, so any length passes as long as
  // the content is a prefix.
  const std::string kept = testing_support::TempFolder::Read(path);
  EXPECT_LE(kept.size(), bytes.size());
  EXPECT_EQ(kept, bytes.substr(0, kept.size()));
}

}  // namespace
