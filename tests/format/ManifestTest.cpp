#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/Manifest.h"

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
}

TEST(Manifest, ReadsFromFile) {
  TempDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "base.json", SerializeManifest(Sample())));
  auto m = ReadManifestFile(dir / "base.json");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->version, "1.0.3");
  EXPECT_FALSE(ReadManifestFile(dir / "missing.json"));
}
