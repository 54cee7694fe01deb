// A module's own canvas scaled for a reference layout, through the host API alone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dotnet/ScriptDomain.h"
#include "engine/core/Scene.h"
#include "scripthost/ModuleOnCardTable.h"

using dotnet::ScriptValue;

namespace {

struct ModuleCanvasScalerTest : testing::Test, testing_support::ModuleOnCardTable {
  ModuleCanvasScalerTest() : ModuleOnCardTable("ScalerProbe", "ScalerProbe.Scaled") {
    EXPECT_TRUE(std::get<bool>(Call("Build"))) << "the added scaler is found again and starts with the engine's defaults";
  }

  std::string Covers(const char* name) { return std::get<std::string>(Call("Covers", {std::string(name)})); }
  float ScaleFactor() { return std::get<float>(Call("ScaleFactor")); }
  // Where the last frame's layout put the badge's centre (its node, not a query that lays out itself).
  engine::Vector3 BadgePlaced() { return scene().Find("badge")->placement().position(); }
};

// The badge's centre on a screen of `width` x `height` at `scale` pixels per canvas unit: 270 x 480
// reference units right of and above the centre.
engine::Vector3 BadgeAt(float width, float height, float scale) {
  return {width / 2 + 270 * scale, height / 2 + 480 * scale, 0};
}

void ExpectNear(engine::Vector3 got, engine::Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

TEST_F(ModuleCanvasScalerTest, AReferenceLayoutCoversTheSamePartOfEveryScreenOfItsAspect) {
  const struct {
    int width, height;
  } screens[] = {{540, 960}, {1080, 1920}, {720, 1280}, {1080, 1920}};
  for (const auto& s : screens) {
    const std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
    engine->screen().Resize(s.width, s.height);
    Frame();
    const float scale = s.width / 1080.0f;
    ExpectNear(BadgePlaced(), BadgeAt(s.width, s.height, scale), name);
    EXPECT_FLOAT_EQ(ScaleFactor(), scale) << name;
    EXPECT_EQ(Covers("panel"), "0,0,1,0.333") << name << ": the lower third";
    EXPECT_EQ(Covers("badge"), "0.65,0.7,0.2,0.1") << name;
  }
}

TEST_F(ModuleCanvasScalerTest, TheModulesWriteOfASettingIsLaidOutAtTheNextFrame) {
  struct Step {
    const char* method;
    std::vector<ScriptValue> args;
  };
  // On a 540 x 960 screen: by width 540 / reference width, by height 960 / reference height.
  const struct {
    const char* name;
    std::vector<Step> setUp;
    Step change;
    float before, after;  // pixels per canvas unit
  } cases[] = {
      {"reference resolution", {{"SetReference", {1080.0f, 1920.0f}}}, {"SetReference", {540.0f, 960.0f}}, 0.5f, 1},
      {"match by height", {{"SetReference", {540.0f, 1920.0f}}, {"SetMatch", {0.0f}}}, {"SetMatch", {1.0f}}, 1, 0.5f},
      {"match between", {{"SetReference", {540.0f, 1920.0f}}, {"SetMatch", {1.0f}}}, {"SetMatch", {0.5f}}, 0.5f,
       std::sqrt(0.5f)},
      {"expand", {{"SetReference", {540.0f, 1920.0f}}, {"SetMatch", {0.0f}}}, {"SetMode", {1}}, 1, 0.5f},
      {"shrink", {{"SetReference", {540.0f, 1920.0f}}, {"SetMode", {1}}}, {"SetMode", {2}}, 0.5f, 1},
      {"disabled", {{"SetReference", {1080.0f, 1920.0f}}}, {"SetEnabled", {false}}, 0.5f, 1},
  };
  engine->screen().Resize(540, 960);
  for (const auto& c : cases) {
    Call("SetEnabled", {true});
    Call("SetMode", {0});
    Call("SetMatch", {0.5f});
    for (const auto& step : c.setUp) Call(step.method, step.args);
    Frame();
    ExpectNear(BadgePlaced(), BadgeAt(540, 960, c.before), std::string(c.name) + ", before");
    Call(c.change.method, c.change.args);
    Frame();
    ExpectNear(BadgePlaced(), BadgeAt(540, 960, c.after), std::string(c.name) + ", after");
    EXPECT_NEAR(ScaleFactor(), c.after, 1e-5f) << c.name;
  }
}

TEST_F(ModuleCanvasScalerTest, TheSafeAreaSetByTheModuleFollowsTheScreensAndNullClearsIt) {
  engine->screen().Resize(540, 960);
  engine->screen().safeArea = {0, 40, 540, 880};  // 40 pixels kept clear at the top and the bottom
  EXPECT_EQ(std::get<std::string>(Call("UseSafeArea", {false})), "safe");
  Frame();
  EXPECT_EQ(Covers("safe"), "0,0.042,1,0.917");
  EXPECT_EQ(std::get<std::string>(Call("UseSafeArea", {true})), "none");
  Frame();
  EXPECT_EQ(Covers("safe"), "0,0.042,1,0.917") << "a cleared safe area leaves the rectangle where it was";
}

TEST_F(ModuleCanvasScalerTest, ADestroyedScalerRaisesTheHostsErrorAtEveryMember) {
  const std::string destroyed = "The object of type Engine.CanvasScaler has been destroyed but is still being accessed|";
  Call("DestroyAScaler");
  Frame();
  EXPECT_EQ(std::get<std::string>(Call("UseDestroyed")), destroyed + destroyed + destroyed + destroyed);
}

}  // namespace
