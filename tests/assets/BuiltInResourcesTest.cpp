#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestImages.h"
#include "engine/EngineFixture.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/bundle/FileBytes.h"
#include "support/LogCapture.h"

namespace {

struct BuiltInResourcesTest : ::testing::Test {
  testing_support::TempFolder package;
  testing_support::EngineFixture fixture;
  testing_support::LogCapture log{*fixture.engine};

  BuiltInResourcesTest() {
    fixture.engine->app().packagePath = package.path();
    Write("Prefab/Card.template.json", R"({"name": "Card", "root": {"name": "Card"}})");
    Write("Prefab/Broken.template.json", "{not json");
    const auto png = EncodePng(6, 4, 0xff0000ff);
    Write("Texture/Icon.png", std::string(png.begin(), png.end()));
    Write("Outside.png", std::string(png.begin(), png.end()));
  }
  void Write(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(engine::WriteFileAtomically(package / ("Resources/" + relative), bytes));
  }
  engine::BuiltInResources& resources() { return engine::BuiltInResources::Current(); }
};

TEST_F(BuiltInResourcesTest, TemplatesAndSpritesLoadOnceByPathWithoutExtension) {
  auto card = resources().LoadTemplate("Prefab/Card");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->name(), "Card");
  EXPECT_EQ(resources().LoadTemplate("Prefab/Card"), card);
  auto icon = resources().LoadSprite("Texture/Icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->rect().width, 6);
  EXPECT_EQ(icon->texture()->height(), 4);
  EXPECT_EQ(resources().Load("Prefab/Card"), card);
  EXPECT_EQ(resources().Load("Texture/Icon"), icon);
  EXPECT_TRUE(log.OfType(engine::LogType::Error).empty());
}

TEST_F(BuiltInResourcesTest, MissingMalformedOrEscapingPathsGiveNothingAndAreLoggedOnce) {
  for (const char* path : {"Prefab/Missing", "Prefab/Broken", "../Resources/Outside", "Texture/../../Outside",
                           "/Resources/Outside", "Texture/./Icon", ""}) {
    EXPECT_FALSE(resources().LoadTemplate(path)) << path;
    EXPECT_FALSE(resources().LoadTemplate(path)) << path;
  }
  EXPECT_EQ(log.OfType(engine::LogType::Error).size(), 7u);
  EXPECT_FALSE(resources().LoadSprite("Prefab/Card")) << "a template is no sprite";
}

}  // namespace
