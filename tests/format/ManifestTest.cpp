#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "support/TempFolder.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Manifest.h"
#include "versioning/format/ManifestTable.h"

using engine::ReadFileText;
using engine::WriteFileAtomically;

using namespace versioning;

namespace {

Manifest Sample() {
  Manifest m;
  m.name = "base";
  m.version = "1.0.3";
  m.bundles.push_back({"common", HashText("common"), 120, 0, {}});
  m.bundles.push_back({"ui", HashText("ui"), 340, 16, {0}});
  m.dirs = {"Assets/Res/Textures/UI", ""};
  m.assets.push_back({0, 0, "Login.png", {0}, 1, ""});
  m.assets.push_back({1, 1, "readme.txt", {}, 0, ""});
  return m;
}

}  // namespace

TEST(Manifest, RoundTripsAndFillsAssetPaths) {
  const Manifest sample = Sample();
  const std::string text = SerializeManifest(sample);
  EXPECT_EQ(SerializeManifest(sample), text);
  auto read = ParseManifest(text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->assets[0].path, "Assets/Res/Textures/UI/Login.png");
  EXPECT_EQ(read->assets[1].path, "readme.txt");
  Manifest expected = sample;
  expected.assets[0].path = "Assets/Res/Textures/UI/Login.png";
  expected.assets[1].path = "readme.txt";
  EXPECT_EQ(*read, expected);
  EXPECT_EQ(read->bundles[1].NameWithHash(), "ui_" + HashText("ui") + ".bundle");
}

TEST(Manifest, StoresAssetsUnderTheirKeysWithoutPath) {
  const auto j = nlohmann::json::parse(SerializeManifest(Sample()));
  const auto& asset = j["assets"][0];
  EXPECT_EQ(asset.size(), 5u);
  for (const char* key : {"id", "dir", "name", "deps", "bundle"}) EXPECT_TRUE(asset.contains(key)) << key;
  for (const char* key : {"name", "hash", "size", "offset", "deps"}) EXPECT_TRUE(j["bundles"][0].contains(key)) << key;
}

TEST(Manifest, RejectsInconsistentOrUnsafeContent) {
  const std::string h = HashText("x");
  auto doc = [&](std::string bundles, std::string assets) {
    return R"({"name":"b","bundles":)" + bundles + R"(,"dirs":["d"],"assets":)" + assets + "}";
  };
  const std::string okBundle = R"([{"name":"ui","hash":")" + h + R"(","size":1}])";
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{"},
      {"not an object", "[]"},
      {"no bundles", R"({"assets":[]})"},
      {"bundle index out of range", doc(okBundle, R"([{"dir":0,"name":"a","bundle":1}])")},
      {"negative bundle index", doc(okBundle, R"([{"dir":0,"name":"a","bundle":-1}])")},
      {"dir index out of range", doc(okBundle, R"([{"dir":1,"name":"a","bundle":0}])")},
      {"dependency out of range", doc(okBundle, R"([{"dir":0,"name":"a","bundle":0,"deps":[3]}])")},
      {"bundle dependency out of range", doc(R"([{"name":"ui","hash":")" + h + R"(","size":1,"deps":[1]}])", "[]")},
      {"bundle name leaving the folder", doc(R"([{"name":"../ui","hash":")" + h + R"(","size":1}])", "[]")},
      {"absolute bundle name", doc(R"([{"name":"/tmp/ui","hash":")" + h + R"(","size":1}])", "[]")},
      {"malformed hash", doc(R"([{"name":"ui","hash":"../x","size":1}])", "[]")},
      {"negative size", doc(R"([{"name":"ui","hash":")" + h + R"(","size":-1}])", "[]")},
      {"size of wrong type", doc(R"([{"name":"ui","hash":")" + h + R"(","size":"1"}])", "[]")},
      {"empty asset name", doc(okBundle, R"([{"dir":0,"name":"","bundle":0}])")},
  };
  for (const auto& [what, text] : cases) {
    auto m = ParseManifest(text);
    EXPECT_FALSE(m) << what;
    if (!m) {
      EXPECT_NE(m.error().find("invalid manifest"), std::string::npos) << m.error();
    }
  }
  EXPECT_TRUE(ParseManifest(doc(okBundle, R"([{"dir":0,"name":"a","bundle":0}])")));
  EXPECT_TRUE(ParseManifest("\xEF\xBB\xBF" + doc(okBundle, "[]"))) << "a byte order mark is allowed";
}

TEST(Manifest, ReadsFromFile) {
  testing_support::TempFolder dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "base.json", SerializeManifest(Sample())));
  auto m = ReadManifestFile(dir / "base.json");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->version, "1.0.3");
  EXPECT_FALSE(ReadManifestFile(dir / "missing.json"));
}

TEST(ManifestTable, FindsAssetsByTheirFullPathOnly) {
  Manifest m = Sample();
  m.assets.push_back({2, 0, "Login.png", {}, 0, ""});  // the same path again: the first one counts
  auto table = ParseManifestTable(SerializeManifest(m));
  ASSERT_TRUE(table) << table.error();
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {
      {"Assets/Res/Textures/UI/Login.png", 0},
      {"readme.txt", 1},  // empty directory: the path is the name
      {"Login.png", std::nullopt},
      {"Assets/Res/Textures/UI", std::nullopt},
      {"Assets/Res/Textures/UI/", std::nullopt},
      {"Assets/Res/Textures/UI/Login.pn", std::nullopt},
      {"Assets/Res/Textures/UIxLogin.png", std::nullopt},
      {"/readme.txt", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(table->Find(path), expected) << path;
  const auto asset = table->asset(0);
  EXPECT_EQ(asset.path(), "Assets/Res/Textures/UI/Login.png");
  EXPECT_EQ(std::vector<std::int32_t>(asset.deps.begin(), asset.deps.end()), std::vector<std::int32_t>{0});
}

TEST(ManifestTable, FindsEveryAssetOfALargeManifest) {
  Manifest m = Sample();
  m.assets.clear();
  for (int i = 0; i < 5000; ++i) m.assets.push_back({i, i % 2, "a" + std::to_string(i) + ".png", {}, 0, ""});
  auto table = ParseManifestTable(SerializeManifest(m));
  ASSERT_TRUE(table) << table.error();
  for (std::size_t i = 0; i < m.assets.size(); ++i)
    ASSERT_EQ(table->Find(AssetPath(m.dirs[m.assets[i].dir], m.assets[i].name)), i);
}

TEST(ManifestTable, AFileIsReadOnlyWhenItMatchesItsListEntry) {
  testing_support::TempFolder dir;
  const std::string text = SerializeManifest(Sample());
  ASSERT_TRUE(WriteFileAtomically(dir / "base.json", text));
  const auto size = static_cast<std::int64_t>(text.size());
  EXPECT_TRUE(ReadManifestTableFile(dir / "base.json", size, HashText(text)));
  EXPECT_TRUE(ReadManifestTableFile(dir / "base.json", size, ""));
  for (auto [wrongSize, wrongHash] : {std::pair{size + 1, HashText(text)}, std::pair{size, HashText("other")}}) {
    auto read = ReadManifestTableFile(dir / "base.json", wrongSize, wrongHash);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("does not match its entry"), std::string::npos) << read.error();
  }
  EXPECT_FALSE(ReadManifestTableFile(dir / "missing.json", size, ""));
}

TEST(ManifestTable, ItsCacheLoadsTheSameTableOnlyForTheSameJsonAndUndamaged) {
  testing_support::TempFolder dir;
  const std::string text = SerializeManifest(Sample());
  auto table = ParseManifestTable(text);
  ASSERT_TRUE(table) << table.error();
  const auto cache = dir / "base.table";
  ASSERT_TRUE(table->WriteCache(cache, HashText(text)));

  auto cached = ManifestTable::ReadCache(cache, HashText(text));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->ToManifest(), table->ToManifest());
  EXPECT_EQ(cached->Find("Assets/Res/Textures/UI/Login.png"), 0u);

  EXPECT_FALSE(ManifestTable::ReadCache(cache, HashText("other json")));
  EXPECT_FALSE(ManifestTable::ReadCache(dir / "missing.table", HashText(text)));
  const std::string bytes = ReadFileText(cache).value();
  const std::pair<const char*, std::string> damaged[] = {
      {"truncated", bytes.substr(0, bytes.size() - 3)},
      {"header only", bytes.substr(0, 88)},
      {"a payload byte changed",
       bytes.substr(0, bytes.size() - 10) + char(bytes[bytes.size() - 10] ^ 1) + bytes.substr(bytes.size() - 9)},
      {"empty", ""},
  };
  for (const auto& [what, content] : damaged) {
    ASSERT_TRUE(WriteFileAtomically(cache, content));
    EXPECT_FALSE(ManifestTable::ReadCache(cache, HashText(text))) << what;
  }
}
