#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempFolder.h"
#include "versioning/download/GrowingFileHasher.h"
#include "versioning/format/ContentHash.h"

namespace {

using versioning::GrowingFileHasher;
constexpr auto kBlock = static_cast<std::size_t>(GrowingFileHasher::kBlockBytes);

std::string Bytes(std::size_t count, unsigned seed = 0) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7 + seed) & 0xff);
  return bytes;
}

// Writes a file piece by piece, telling the hasher after each piece as a transfer does, handing the
// piece's bytes over or not.
struct GrowingFile {
  std::string path;
  std::FILE* file;
  GrowingFile(const std::filesystem::path& at, const char* mode)
      : path(at.string()), file(std::fopen(path.c_str(), mode)) {
    std::setvbuf(file, nullptr, _IONBF, 0);
  }
  ~GrowingFile() { std::fclose(file); }
  void Append(GrowingFileHasher& hasher, std::string_view bytes, std::size_t piece, bool handOver = false) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const std::string_view part = bytes.substr(at, piece);
      std::fwrite(part.data(), 1, part.size(), file);
      if (!handOver) {
        hasher.Written(std::ftell(file));
        continue;
      }
      std::vector<char> chunk(part.begin(), part.end());
      hasher.Written(std::ftell(file), chunk);
    }
  }
};

TEST(GrowingFileHasherTest, TheDigestIsTheWholeFilesWhateverTheSizesAndPiecesWritten) {
  struct Case {
    std::size_t size;
    std::size_t piece;
  } cases[] = {
      {0, 1}, {1, 1}, {kBlock - 1, 4096}, {kBlock, kBlock}, {kBlock + 1, 7000}, {5 * kBlock + 17, 256 * 1024},
  };
  testing_support::TempFolder folder("growing-hash");
  GrowingFileHasher hasher;  // the same one each time: it starts over with each file
  for (const bool handOver : {false, true}) {
    for (const Case& c : cases) {
      const std::string bytes = Bytes(c.size);
      GrowingFile file(folder / "f.tmp", "wb");
      ASSERT_TRUE(hasher.Begin(file.path).ok());
      file.Append(hasher, bytes, c.piece, handOver);
      auto digest = hasher.FinishHex();
      ASSERT_TRUE(digest.ok()) << digest.error();
      EXPECT_EQ(*digest, versioning::HashText(bytes))
          << c.size << " bytes in pieces of " << c.piece << (handOver ? ", handed over" : "");
    }
  }
}

TEST(GrowingFileHasherTest, AResumedFileIsHashedFromItsFirstByteAndACutOneStartsOver) {
  testing_support::TempFolder folder("growing-hash");
  const std::string whole = Bytes(3 * kBlock + 5);
  const std::size_t kept = 2 * kBlock + 3;
  folder.Write("f.tmp", std::string_view(whole).substr(0, kept));
  GrowingFileHasher hasher;
  {
    GrowingFile file(folder / "f.tmp", "ab");
    ASSERT_TRUE(hasher.Begin(file.path, static_cast<std::int64_t>(kept)).ok());
    // The pieces handed over start where no block boundary is: the part read back stops at them.
    file.Append(hasher, std::string_view(whole).substr(kept), 64 * 1024, true);
    EXPECT_EQ(hasher.FinishHex().value(), versioning::HashText(whole));
  }
  // The server sent the whole file instead of the rest: the partial one is cut and written again.
  GrowingFile file(folder / "f.tmp", "r+b");
  ASSERT_TRUE(hasher.Begin(file.path, static_cast<std::int64_t>(whole.size())).ok());
  hasher.Restart();
  ASSERT_EQ(::ftruncate(fileno(file.file), 0), 0);
  const std::string other = Bytes(kBlock + 9, 77);
  file.Append(hasher, other, 100 * 1024, true);
  EXPECT_EQ(hasher.FinishHex().value(), versioning::HashText(other));
}

TEST(GrowingFileHasherTest, BytesThatCannotBeReadBackFailTheDigest) {
  testing_support::TempFolder folder("growing-hash");
  GrowingFileHasher hasher;
  EXPECT_FALSE(hasher.FinishHex().ok()) << "nothing begun";
  EXPECT_FALSE(hasher.Begin((folder / "missing.tmp").string()).ok());
  const auto path = folder.Write("f.tmp", Bytes(10));
  ASSERT_TRUE(hasher.Begin(path.string()).ok());
  hasher.Written(2 * GrowingFileHasher::kBlockBytes);  // more than the file holds
  auto digest = hasher.FinishHex();
  ASSERT_FALSE(digest.ok());
  EXPECT_NE(digest.error().find("cannot read back"), std::string::npos) << digest.error();
  // The next file is hashed as if nothing had happened.
  ASSERT_TRUE(hasher.Begin(path.string(), 10).ok());
  EXPECT_EQ(hasher.FinishHex().value(), versioning::HashText(Bytes(10)));
}

}  // namespace
