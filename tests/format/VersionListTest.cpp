#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"
#include "engine/bundle/FileBytes.h"
#include "versioning/format/ContentHash.h"
#include "versioning/format/VersionList.h"

using engine::WriteFileAtomically;

using namespace versioning;

namespace {

VersionList Sample() {
  VersionList list;
  list.timestamp = 1700000000123;
  list.encryptionEnabled = true;
  list.binaryEnabled = false;
  list.offlineMode = true;
  list.autoUpdate = false;
  list.streamingAssets = {{"ui_aa.bundle", 0}, {"big.bundle", 18446744073709551615ull}};
  list.data = {{"base", "base_" + HashText("m1") + ".json", 250, HashText("m1")},
               {"extra", "extra.json", 100, HashText("m2")}};
  return list;
}

}  // namespace

TEST(VersionList, RoundTripsWithKeysEqualToFieldNames) {
  const std::string text = SerializeVersionList(Sample());
  auto read = ParseVersionList(text);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, Sample());
  ASSERT_NE(read->FindBuild("extra"), nullptr);
  EXPECT_EQ(read->FindBuild("extra")->size, 100);
  EXPECT_EQ(read->FindBuild("none"), nullptr);

  const auto j = nlohmann::json::parse(text);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"autoUpdate", "binaryEnabled", "data", "encryptionEnabled", "offlineMode",
                                            "streamingAssets", "timestamp"}));
  EXPECT_EQ(j["data"][0].size(), 4u);
  for (const char* key : {"name", "file", "size", "hash"}) EXPECT_TRUE(j["data"][0].contains(key)) << key;
  EXPECT_EQ(j["streamingAssets"][1]["offset"].get<std::uint64_t>(), 18446744073709551615ull);
}

TEST(VersionList, MissingFlagsTakeDefaults) {
  auto read = ParseVersionList(R"({"timestamp":5,"data":[]})");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->timestamp, 5);
  EXPECT_FALSE(read->encryptionEnabled);
  EXPECT_FALSE(read->offlineMode);
  EXPECT_TRUE(read->autoUpdate);
  EXPECT_TRUE(read->streamingAssets.empty());
}

TEST(VersionList, RejectsMalformedOrUnsafeLists) {
  const std::string h = HashText("m");
  auto entry = [&](std::string file, std::string hash = "", std::string size = "1") {
    return R"({"timestamp":1,"data":[{"name":"base","file":")" + file + R"(","size":)" + size + R"(,"hash":")" +
           (hash.empty() ? h : hash) + R"("}]})";
  };
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "<html>502 Bad Gateway</html>"},
      {"no timestamp", R"({"data":[]})"},
      {"no data", R"({"timestamp":1})"},
      {"timestamp as text", R"({"timestamp":"1","data":[]})"},
      {"flag of wrong type", R"({"timestamp":1,"offlineMode":1,"data":[]})"},
      {"file leaving the folder", entry("../../evil.json")},
      {"absolute file", entry("/etc/passwd")},
      {"backslash", entry("..\\evil.json")},
      {"empty file", entry("")},
      {"malformed hash", entry("base.json", "zz")},
      {"negative size", entry("base.json", "", "-4")},
      {"unsafe packed name", R"({"timestamp":1,"data":[],"streamingAssets":[{"name":"../x","offset":0}]})"},
      {"build listed twice", R"({"timestamp":1,"data":[{"name":"b","file":"1","size":1,"hash":")" + h +
                                 R"("},{"name":"b","file":"2","size":1,"hash":")" + h + R"("}]})"},
  };
  for (const auto& [what, text] : cases) {
    auto list = ParseVersionList(text);
    EXPECT_FALSE(list) << what;
    if (!list) {
      EXPECT_NE(list.error().find("invalid version list"), std::string::npos) << list.error();
    }
  }
  EXPECT_TRUE(ParseVersionList(entry("base.json")));
}

TEST(VersionList, ReadsFromFile) {
  testing_support::TempFolder dir;
  ASSERT_TRUE(WriteFileAtomically(dir / "versions.json", SerializeVersionList(Sample())));
  auto read = ReadVersionListFile(dir / "versions.json");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->timestamp, Sample().timestamp);
  EXPECT_FALSE(ReadVersionListFile(dir / "none.json"));
}
