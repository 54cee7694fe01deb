#include "versioning/download/BackgroundHasher.h"

#include <gtest/gtest.h>

#include <string>

#include "versioning/format/ContentHash.h"

namespace {

using versioning::BackgroundHasher;

std::string Bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return bytes;
}

TEST(BackgroundHasherTest, TheDigestIsTheWholeInputsWhateverTheSizesAndPiecesFed) {
  const std::size_t chunk = BackgroundHasher::kChunkBytes;
  struct Case {
    std::size_t size;
    std::size_t piece;
  } cases[] = {
      {0, 1},
      {1, 1},
      {chunk - 1, 4096},
      {chunk, chunk},
      {chunk + 1, 7000},
      // More chunks than may wait: the feeder waits for the hashing thread.
      {(BackgroundHasher::kMaxChunks + 3) * chunk + 17, 256 * 1024},
  };
  BackgroundHasher hasher;
  for (const Case& c : cases) {
    const std::string bytes = Bytes(c.size);
    for (std::size_t at = 0; at < bytes.size(); at += c.piece)
      hasher.Update(std::string_view(bytes).substr(at, c.piece));
    // The same hasher again each time: it starts over after a digest.
    EXPECT_EQ(hasher.FinishHex(), versioning::HashText(bytes)) << c.size << " bytes in pieces of " << c.piece;
  }
}

}  // namespace
