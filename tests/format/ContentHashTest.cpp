#include <gtest/gtest.h>

#include <fstream>

#include "support/TempFolder.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"

using engine::Bytes;
using engine::WriteFileAtomically;

using namespace versioning;

TEST(ContentHash, IsLowerCaseSha256Hex) {
  EXPECT_EQ(HashText(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(HashText("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(IsContentHash(HashText("abc")));
  EXPECT_FALSE(IsContentHash("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(IsContentHash("abc"));
}

TEST(ContentHash, PiecewiseAndFileHashesEqualTheWholeBufferHash) {
  testing_support::TempFolder dir;
  Bytes bytes(3 * 1024 * 1024 + 17);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
  ASSERT_TRUE(WriteFileAtomically(dir / "big.bin", bytes));

  ContentHasher hasher;
  hasher.Update(std::span<const std::uint8_t>(bytes.data(), 1000));
  hasher.Update(std::span<const std::uint8_t>(bytes.data() + 1000, bytes.size() - 1000));
  const std::string whole = HashBytes(bytes);
  EXPECT_EQ(hasher.FinishHex(), whole);
  auto fromFile = HashFile(dir / "big.bin");
  ASSERT_TRUE(fromFile) << fromFile.error();
  EXPECT_EQ(*fromFile, whole);
  EXPECT_FALSE(HashFile(dir / "missing.bin"));
}

TEST(ContentHash, FileMatchesChecksSizeAndOptionallyHash) {
  testing_support::TempFolder dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "f", std::string_view("hello")));
  const std::string hash = HashText("hello");
  std::string upper = hash;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(FileMatches(dir / "f", 5, ""));
  EXPECT_TRUE(FileMatches(dir / "f", 5, hash));
  EXPECT_TRUE(FileMatches(dir / "f", 5, upper));
  EXPECT_FALSE(FileMatches(dir / "f", 4, ""));
  EXPECT_FALSE(FileMatches(dir / "f", 5, HashText("world")));
  EXPECT_FALSE(FileMatches(dir / "missing", 0, ""));
  EXPECT_FALSE(FileMatches(dir.path(), 0, ""));
}
