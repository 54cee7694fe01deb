/*
 * Tests the player settings store through a real engine whose persistent data path is a temporary
 * folder. Values are set through the current store, written by Save or by the engine's end, and
 * then read back through a second engine or straight from the file. Each engine needs its data
 * path set before its store is first used.
 */
#include "engine/core/PlayerSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineFixture.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct PlayerSettingsTest : testing::Test, testing_support::EngineFixture {
  testing_support::TempFolder temp{"player-settings"};
  fs::path folder = temp.path();
  // Built from the two members above, so the three must stay declared in this order.
  fs::path file = folder / engine::PlayerSettings::kFileName;

  PlayerSettingsTest() { engine->app().persistentDataPath = folder; }
  // The stream is a temporary, so the file is closed and complete when this returns; binary mode
  // keeps the bytes as given.
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  engine::PlayerSettings& store() { return engine::PlayerSettings::Current(); }
};

TEST_F(PlayerSettingsTest, ValuesKeepTheirKindAndAnotherKindReadsAsTheFallback) {
  store().SetInt("n", 3);
  store().SetFloat("f", 2.0f);
  store().SetString("s", "text");
  EXPECT_EQ(store().GetInt("n"), 3);
  EXPECT_FLOAT_EQ(store().GetFloat("f"), 2.0f);
  EXPECT_FLOAT_EQ(store().GetFloat("n"), 3.0f) << "a whole number reads as a decimal";
  EXPECT_EQ(store().GetInt("f", -1), -1) << "a decimal is no whole number, even 2.0";
  EXPECT_EQ(store().GetInt("s", -1), -1);
  ASSERT_TRUE(store().Save());
  // The first engine ends before the second starts, so the values below have to come back from the
  // file.
  engine.reset();
  testing_support::EngineFixture later;
  later.engine->app().persistentDataPath = folder;
  EXPECT_EQ(engine::PlayerSettings::Current().GetInt("f", -1), -1) << "2.0 still a decimal after the file";
  EXPECT_EQ(engine::PlayerSettings::Current().GetString("s"), "text");
}

TEST_F(PlayerSettingsTest, AChangedStoreIsWrittenWhenTheEngineGoes) {
  // There is no call to Save here: ending the engine alone must write the change.
  store().SetString("language", "zh");
  engine.reset();
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"language\": \"zh\""), std::string::npos) << text;
}

TEST_F(PlayerSettingsTest, AFileThatIsNoObjectOrTooLargeIsSetAsideAndTheStoreStartsEmpty) {
  // The cases are broken JSON, valid JSON that is no object, and 2097152 bytes of blanks for the
  // size limit.
  for (const std::string& bad : {std::string("[1, 2"), std::string("42"), std::string(2 * 1024 * 1024, ' ')}) {
    SCOPED_TRACE(bad.substr(0, 10));
    Write(bad);
    // The fixture's own engine is still alive, so Current() has to mean the store of this newer
    // one; the "x" saved in an earlier round must not show.
    testing_support::EngineFixture run;
    run.engine->app().persistentDataPath = folder;
    auto& settings = engine::PlayerSettings::Current();
    EXPECT_FALSE(settings.HasKey("x"));
    EXPECT_TRUE(fs::exists(folder / "PlayerSettings.json.bad"));
    EXPECT_FALSE(fs::exists(file)) << "moved aside, not overwritten yet";
    settings.SetInt("x", 1);
    EXPECT_TRUE(settings.Save());
    // Without this the next round would find the old copy and pass its check for nothing.
    fs::remove(folder / "PlayerSettings.json.bad");
  }
}

TEST_F(PlayerSettingsTest, AStoreLargerThanTheCapIsNotSaved) {
  // The 100 characters of the value alone exceed this cap of 64 bytes.
  engine->settings()["playerSettings"] = {{"maxFileBytes", 64}};
  store().SetString("long", std::string(100, 'x'));
  EXPECT_FALSE(store().Save());
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
