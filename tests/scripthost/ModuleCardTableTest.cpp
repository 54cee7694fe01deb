// A module builds a small card table through the host API alone; the headless picture shows it.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cardtable/CardTableFixture.h"
#include "dotnet/ScriptDomain.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/ui/TextLabel.h"
#include "engine/window/ScreenCapture.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleOnCardTable.h"
#include "scripthost/ScriptTestSupport.h"
#include "uiinput/UIInputComponents.h"

namespace {

struct ModuleCardTableTest : testing::Test, testing_support::ModuleOnCardTable {
  // The painter is built from the gui, so the gui has to be declared first; members are
  // initialised in the order of their declaration, after the base class has made the engine.
  std::unique_ptr<engine::ImmediateGui> gui = std::make_unique<engine::ImmediateGui>(*engine);
  std::unique_ptr<engine::HeadlessCanvasPainter> painter =
      std::make_unique<engine::HeadlessCanvasPainter>(*engine, *gui);
  // Kept in the build folder for a look at what the module built.
  std::filesystem::path file = std::filesystem::path(VESPER_BUILD_DIR) / "screenshots" / "module-card-table.png";

  ModuleCardTableTest() : ModuleOnCardTable("CardTableProbe", "CardTableProbe.Table") {}
  ~ModuleCardTableTest() override {
    // The painter goes before the gui it was built on, and both go while the base class still
    // holds the engine.
    painter.reset();
    gui.reset();
  }
};

// Colour at x, y from the top left, as 0xRRGGBB.
std::uint32_t At(const unsigned char* pixels, int width, int x, int y) {
  // Each pixel takes four bytes and rows run from the top. On an 800 pixel wide picture, (20, 20)
  // starts at byte (20 * 800 + 20) * 4 = 64080. The fourth byte, alpha, is left out of the result.
  const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
  return (p[0] << 16) | (p[1] << 8) | p[2];
}

TEST_F(ModuleCardTableTest, TheModulesCardsSlideToTheirPlacesAnswerClicksAndShowInTheHeadlessPicture) {
  const dotnet::ScriptValue canvasProxy = Proxy(canvasObject);
  EXPECT_EQ(std::get<std::string>(Call("Deal", {canvasProxy})), "5 cards");
  // Forty frames let the cards finish sliding, so the positions read below are their final ones.
  Frames(40);
  EXPECT_GE(std::get<std::int32_t>(Call("Frames")), 40) << "the module's component ran every frame";
  engine::SceneObject& table = canvasObject.placement().Find("table")->sceneObject();
  ASSERT_EQ(table.children().size(), 5u);
  const engine::Vector2 third = CentreOf(*table.children()[2]);
  EXPECT_NEAR(third.x, 400, 1) << "dealt to the middle of the 800 x 600 screen";
  EXPECT_NEAR(third.y, 340, 1);

  Click(third);
  Frames(30);
  EXPECT_EQ(std::get<std::string>(Call("Journal")), "picked card3");
  // The card was dealt at y 340, so picking it lifts it by 40.
  EXPECT_NEAR(CentreOf(*table.children()[2]).y, 380, 1) << "the picked card rose";
  EXPECT_EQ(table.children()[2]->placement().Find("Name")->sceneObject().GetComponent<engine::TextLabel>()->text,
            "已选");

  std::filesystem::create_directories(file.parent_path());
  engine::Status saved = engine::SaveScreenshot(*gui, file);
  ASSERT_TRUE(saved) << saved.error();
  int width = 0, height = 0, channels = 0;
  // Asking for 4 channels gives four bytes per pixel whatever the file holds, as At requires. The
  // deleter frees the pixels even when a later ASSERT leaves the test early.
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load(file.string().c_str(), &width, &height, &channels, 4), stbi_image_free);
  ASSERT_TRUE(pixels);
  ASSERT_EQ(width, 800);
  const std::uint32_t felt = At(pixels.get(), width, 20, 20);
  EXPECT_EQ(felt, At(pixels.get(), width, 780, 580)) << "the felt covers the screen";
  for (int i = 0; i < 5; ++i) {
    const engine::Vector2 centre = CentreOf(*table.children()[i]);
    // Scene y grows upwards and picture rows grow downwards, so y is flipped: a card at 340 is
    // read in row 260, and the picked card at 380 in row 220.
    const std::uint32_t face = At(pixels.get(), width, static_cast<int>(centre.x), 600 - static_cast<int>(centre.y));
    EXPECT_NE(face, felt) << "card " << i + 1 << " shows over the felt";
  }
}

}  // namespace
