#include <gtest/gtest.h>

#include <fstream>

#include "engine/bundle/BundleReader.h"
#include "engine/bundle/BundleWriter.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

void Overwrite(const std::filesystem::path& file, std::uint64_t position, Bytes bytes) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(position));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutU64At(const std::filesystem::path& file, std::uint64_t position, std::uint64_t value) {
  Bytes bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  Overwrite(file, position, bytes);
}

}  // namespace

TEST(BundleFile, RoundTripsEntriesSortedByPathAfterALeadingBlock) {
  testing_support::TempFolder dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "source.png", std::string_view("\x89PNG fake image")));
  BundleWriter writer;
  writer.SetLeadingBlock(Bytes(13, 0xAB));
  ASSERT_TRUE(writer.AddBytes("Assets/b.bytes", EntryType::RawBytes, BytesOf("second")));
  ASSERT_TRUE(writer.AddFile("Assets/a.png", EntryType::Texture, dir / "source.png"));
  ASSERT_TRUE(writer.AddBytes("Assets/empty.bytes", EntryType::RawBytes, {}));
  ASSERT_TRUE(writer.Write(dir / "x.bundle"));

  auto reader = BundleReader::Open(dir / "x.bundle", 13);
  ASSERT_TRUE(reader) << reader.error();
  ASSERT_EQ(reader->entries().size(), 3u);
  EXPECT_EQ(reader->entries()[0].path, "Assets/a.png");
  EXPECT_EQ(reader->entries()[0].type, EntryType::Texture);
  EXPECT_EQ(reader->entries()[1].path, "Assets/b.bytes");
  EXPECT_EQ(reader->entries()[2].path, "Assets/empty.bytes");
  EXPECT_EQ(*reader->Read("Assets/a.png"), BytesOf("\x89PNG fake image"));
  EXPECT_EQ(*reader->Read("Assets/b.bytes"), BytesOf("second"));
  EXPECT_TRUE(reader->Read("Assets/empty.bytes")->empty());
  EXPECT_FALSE(reader->Read("Assets/none"));
  EXPECT_EQ(reader->Find("Assets/none"), nullptr);
}

TEST(BundleFile, SameContentGivesSameBytesWhateverTheAddOrder) {
  testing_support::TempFolder dir;
  BundleWriter first, second;
  ASSERT_TRUE(first.AddBytes("b", EntryType::RawBytes, BytesOf("2")));
  ASSERT_TRUE(first.AddBytes("a", EntryType::Scene, BytesOf("1")));
  ASSERT_TRUE(second.AddBytes("a", EntryType::Scene, BytesOf("1")));
  ASSERT_TRUE(second.AddBytes("b", EntryType::RawBytes, BytesOf("2")));
  ASSERT_TRUE(first.Write(dir / "1"));
  ASSERT_TRUE(second.Write(dir / "2"));
  EXPECT_EQ(*ReadFileBytes(dir / "1"), *ReadFileBytes(dir / "2"));
}

TEST(BundleFile, OpensABundleEmbeddedInsideAnotherFile) {
  testing_support::TempFolder dir;
  BundleWriter writer;
  ASSERT_TRUE(writer.AddBytes("x", EntryType::RawBytes, BytesOf("payload")));
  ASSERT_TRUE(writer.Write(dir / "b"));
  Bytes package = BytesOf("PACKAGE-PREFIX-");
  const std::uint64_t at = package.size();
  Bytes bundle = *ReadFileBytes(dir / "b");
  package.insert(package.end(), bundle.begin(), bundle.end());
  package.insert(package.end(), 100, 'z');  // more package data after the bundle
  ASSERT_TRUE(WriteFileAtomically(dir / "package", package));

  auto reader = BundleReader::Open(dir / "package", at);
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_EQ(*reader->Read("x"), BytesOf("payload"));
}

TEST(BundleFile, WriterRejectsBadPaths) {
  BundleWriter writer;
  ASSERT_TRUE(writer.AddBytes("a", EntryType::RawBytes, {}));
  EXPECT_FALSE(writer.AddBytes("a", EntryType::RawBytes, {}));
  EXPECT_FALSE(writer.AddBytes("", EntryType::RawBytes, {}));
  EXPECT_FALSE(writer.AddBytes(std::string(5000, 'p'), EntryType::RawBytes, {}));
  EXPECT_FALSE(writer.AddFile("b", EntryType::RawBytes, "/nonexistent/file"));
  EXPECT_EQ(writer.entryCount(), 1u);
}

// Damaged files and wrong offsets must fail to open rather than yield bad entries.
TEST(BundleFile, RefusesDamagedFilesAndWrongOffsets) {
  testing_support::TempFolder dir;
  BundleWriter writer;
  writer.SetLeadingBlock(Bytes(8, 0));
  ASSERT_TRUE(writer.AddBytes("Assets/one", EntryType::RawBytes, BytesOf("0123456789")));
  ASSERT_TRUE(writer.Write(dir / "good"));
  const Bytes good = *ReadFileBytes(dir / "good");
  // Layout after the 8-byte block: header (24), entry: u32 len, "Assets/one" (10), u32 type, u64 offset, u64 size.
  const std::uint64_t entryOffsetField = 8 + 24 + 4 + 10 + 4;

  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
    std::uint64_t offset;
  };
  const Case cases[] = {
      {"wrong offset", [](auto&) {}, 0},
      {"offset past the end", [](auto&) {}, 1 << 20},
      {"bad magic", [](auto& f) { Overwrite(f, 8, BytesOf("XXXX")); }, 8},
      {"newer format version",
       [](auto& f) {
         Overwrite(f, 12, {2, 0, 0, 0});
       },
       8},
      {"truncated data", [&](auto& f) { std::filesystem::resize_file(f, good.size() - 1); }, 8},
      {"truncated table", [](auto& f) { std::filesystem::resize_file(f, 8 + 24 + 5); }, 8},
      {"entry count beyond table",
       [](auto& f) {
         Overwrite(f, 8 + 12, {0xff, 0xff, 0, 0});
       },
       8},
      {"table size beyond file", [](auto& f) { PutU64At(f, 8 + 16, 1ull << 40); }, 8},
      {"entry offset beyond file", [&](auto& f) { PutU64At(f, entryOffsetField, 1ull << 40); }, 8},
      {"entry size overflowing", [&](auto& f) { PutU64At(f, entryOffsetField + 8, ~0ull); }, 8},
      {"entry inside the header", [&](auto& f) { PutU64At(f, entryOffsetField, 0); }, 8},
  };
  for (const auto& c : cases) {
    const auto file = dir / "damaged";
    ASSERT_TRUE(WriteFileAtomically(file, good));
    c.damage(file);
    auto reader = BundleReader::Open(file, c.offset);
    EXPECT_FALSE(reader) << c.what;
    if (!reader) {
      EXPECT_FALSE(reader.error().empty());
    }
  }
  EXPECT_FALSE(BundleReader::Open(dir / "missing"));
}

TEST(BundleFile, CopiesLargeFileEntriesIntact) {
  testing_support::TempFolder dir;
  Bytes big(5 * 1024 * 1024 + 3);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i ^ (i >> 11));
  ASSERT_TRUE(WriteFileAtomically(dir / "big.bin", big));
  BundleWriter writer;
  ASSERT_TRUE(writer.AddFile("big", EntryType::RawBytes, dir / "big.bin"));
  ASSERT_TRUE(writer.Write(dir / "b"));
  auto reader = BundleReader::Open(dir / "b");
  ASSERT_TRUE(reader);
  EXPECT_EQ(*reader->Read("big"), big);
}

TEST(BundleFormat, TypeFollowsTheExtension) {
  const std::pair<const char*, EntryType> cases[] = {
      {"a/Login.png", EntryType::Texture},
      {"a/photo.JPG", EntryType::Texture},
      {"a/b.jpeg", EntryType::Texture},
      {"a/ui.spriteatlas", EntryType::SpriteAtlas},
      {"a/ui.atlas.json", EntryType::SpriteAtlas},
      {"a/Card.prefab", EntryType::SceneObjectTemplate},
      {"a/Card.template.json", EntryType::SceneObjectTemplate},
      {"a/Hall.scene", EntryType::Scene},
      {"a/Hall.scene.json", EntryType::Scene},
      {"a/HotFix.dll.bytes", EntryType::RawBytes},
      {"a/config.json", EntryType::RawBytes},
      {"a/noext", EntryType::RawBytes},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(EntryTypeForPath(path), type) << path;
  for (auto type : {EntryType::RawBytes, EntryType::Texture, EntryType::SpriteAtlas, EntryType::SceneObjectTemplate,
                    EntryType::Scene})
    EXPECT_EQ(EntryTypeFromName(EntryTypeName(type)), type);
}
