// The package's card-table scene and its scripted driver: it aims the arrow with the pointer on its own,
// and leaves the pointer to a person (a window, an input script) when one drives the input.

#include <gtest/gtest.h>

#include <string>

#include "cardtable/CardTableFixture.h"

namespace {

struct CardTableSceneTest : testing::Test, testing_support::CardTableFixture {
  void LoadTable() {
    auto loaded = engine->scenes().LoadScene(std::string(VESPER_PACKAGE_DIR) + "/Scenes/CardTable.scene.json", false);
    ASSERT_TRUE(loaded) << loaded.error();
  }
  engine::Vector2 EnemyCentre() { return CentreOf(*engine->scenes().FindObject("Enemy")); }
};

TEST_F(CardTableSceneTest, TheDriverAimsAtTheEnemyUntilAPersonDrivesThePointer) {
  LoadTable();
  Frames(3);
  EXPECT_EQ(input().mousePosition(), EnemyCentre());

  input().set_userDriven(true);
  input().MoveMouse({40, 50});
  Frames(3);
  EXPECT_EQ(input().mousePosition(), (engine::Vector2{40, 50})) << "the driver moved the person's pointer";
}

}  // namespace
