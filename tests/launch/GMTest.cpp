#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/TextLabel.h"
#include "gui/GuiFixture.h"
#include "launch/GM.h"
#include "launch/Main.h"
#include "launch/ShowFps.h"
#include "scripthost/ScriptTestSupport.h"

using engine::KeyCode;

namespace {

// The console on an 800 x 600 screen, with a Main (kept inactive: no launch runs) holding a module
// whose SendGM records the commands.
struct GMTest : testing::Test, testing_support::GuiFixture {
  Vesper::Main* main = nullptr;
  Vesper::GM* gm = nullptr;
  GMTest() {
    engine->screen().Resize(800, 600);
    auto& mainObject = scene().CreateObject("Main");
    mainObject.SetActive(false);
    main = &mainObject.AddComponent<Vesper::Main>();
    main->appdomain = testing_support::DomainWith("GMProbe");
    gm = Vesper::GM::Instance();
    Frame();
  }
  // The commands the module received, each followed by ";".
  std::string Sent() const {
    dotnet::ScriptValue result;
    EXPECT_TRUE(main->appdomain->Invoke("HotFix.Program", "Sent", nullptr, {}, &result));
    auto* text = std::get_if<std::string>(&result);
    return text ? *text : "";
  }
  // A click in GUI coordinates (origin top left) and the frames the GUI needs for it.
  void ClickGui(float x, float y) {
    gui->input().Click(x, y);
    Frames(3);
  }
  void PressF12() {
    engine->input().PressKey(KeyCode::F12);
    engine->input().ReleaseKey(KeyCode::F12);
    Frames(2);
  }
  static constexpr float kButtonX = 800 - 60, kButtonY = 600 - 30;  // the button's centre
  static constexpr float kFieldX = 800 - 550 + 50, kFieldY = 600 - 30;
};

TEST_F(GMTest, WhileDisabledF12AndTheCornerDoNothing) {
  PressF12();
  ClickGui(kButtonX, kButtonY);
  EXPECT_FALSE(gm->fieldOpen());
  EXPECT_EQ(gm->buttonLabel(), "GM");
}

TEST_F(GMTest, TheButtonOpensTheFieldAndAnEmptyFieldClosesWithoutCallingTheModule) {
  gm->enable = true;
  Frame();  // the button is drawn
  ClickGui(kButtonX, kButtonY);
  EXPECT_TRUE(gm->fieldOpen());
  EXPECT_EQ(gm->buttonLabel(), "确定");
  ClickGui(kButtonX, kButtonY);
  EXPECT_FALSE(gm->fieldOpen());
  EXPECT_EQ(gm->buttonLabel(), "GM");
  EXPECT_EQ(Sent(), "");
}

TEST_F(GMTest, ATypedCommandGoesToTheModuleAndStaysInTheField) {
  gm->enable = true;
  PressF12();
  ASSERT_TRUE(gm->fieldOpen());
  ClickGui(kFieldX, kFieldY);
  gui->input().TypeText("add gold 100");
  Frames(2);
  EXPECT_EQ(gm->command(), "add gold 100");
  ClickGui(kButtonX, kButtonY);
  EXPECT_EQ(Sent(), "add gold 100;");
  EXPECT_FALSE(gm->fieldOpen());
  PressF12();
  EXPECT_TRUE(gm->fieldOpen());
  EXPECT_EQ(gm->command(), "add gold 100") << "shown again when the console opens";
  PressF12();
  EXPECT_EQ(Sent(), "add gold 100;add gold 100;") << "F12 sends too";
}

// F12 opens the field with the keyboard in it (no click), Enter sends, and a command of any length
// arrives whole.
TEST_F(GMTest, F12GivesTheFieldTheKeyboardAndEnterSendsACommandOfAnyLength) {
  gm->enable = true;
  PressF12();
  ASSERT_TRUE(gm->fieldOpen());
  std::string longCommand = "say ";
  while (longCommand.size() < 3000) longCommand += "0123456789";
  gui->input().TypeText(longCommand);
  Frames(2);
  EXPECT_EQ(gm->command(), longCommand);
  gui->input().PressKey(engine::GuiKey::Enter);
  Frames(1);
  gui->input().ReleaseKey(engine::GuiKey::Enter);
  Frames(2);
  EXPECT_FALSE(gm->fieldOpen());
  EXPECT_EQ(Sent(), longCommand + ";");
}

TEST(ShowFpsTest, ASteadySixtyFramesASecondReadsSixtyEachHalfSecond) {
  testing_support::EngineFixture f;
  auto& object = f.scene().CreateObject("fps");
  auto& show = object.AddComponent<ShowFps>();
  auto& label = object.AddComponent<engine::TextLabel>();
  f.Frame();
  show.SetMove(true);
  f.Frames(30);
  EXPECT_NEAR(show.fps, 60, 0.01);
  EXPECT_TRUE(label.text.empty()) << "without fpsTxt nothing is shown, the values are still computed";
  show.fpsTxt = &label;
  for (int i = 0; i < 5; ++i) {
    f.Frames(30);
    EXPECT_NEAR(show.fps, 60, 0.01);
  }
  EXPECT_NEAR(show.fpsAver, 60, 0.01);
  EXPECT_EQ(label.text.substr(0, 2), "60") << label.text;
  show.SetMove(false);
  f.Frames(60, 1.0 / 30);
  EXPECT_NEAR(show.fps, 60, 0.01) << "not measuring";
}

}  // namespace
