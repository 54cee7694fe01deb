// The engine's objects, templates and assets as a module reaches them through the host API.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cardtable/CardTableFixture.h"
#include "dotnet/ScriptDomain.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VirtualScrollList.h"
#include "engine/ui/TextLabel.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleOnCardTable.h"
#include "scripthost/ScriptTestSupport.h"
#include "ui/VerticalList.h"
#include "support/TempFolder.h"

using dotnet::ScriptValue;

namespace {

struct ModuleEngineApiTest : testing::Test, testing_support::ModuleOnCardTable {
  ModuleEngineApiTest() : ModuleOnCardTable("EngineApiProbe", "EngineApiProbe.Objects") {}

  // A text the probe's class `type` returns from `method` ("" for another kind of value).
  std::string Call(const char* method, std::vector<ScriptValue> args = {}, const char* type = "EngineApiProbe.Objects") {
    // Results go through CallOn because this Call hides the one of the base class. The kind is
    // tested first since std::get throws when the variant holds something else, as it may for
    // methods called only for their effect.
    const ScriptValue result = CallOn(type, method, std::move(args));
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
  }
};

TEST_F(ModuleEngineApiTest, TheModuleDealsCardsFromTheBuiltInTemplateAndWalksAndReordersTheirHierarchy) {
  auto& table = canvasObject.CreateChild("table");
  auto& other = canvasObject.CreateChild("other");
  // The second part of the text is the order after the module's reordering: card2, card0, card1.
  // That is why card0 is looked up at index 1 below, and why the card with the hidden icon, at
  // index 0, is card2.
  EXPECT_EQ(Call("DealFromTemplate", {Proxy(table), Proxy(other)}),
            "card0,card1,card2|card2,card0,card1|0|True|card0 under other with 3 children, first Frame");
  ASSERT_EQ(table.children().size(), 3u);
  const engine::SceneObject& card = *table.children()[1];
  EXPECT_EQ(card.name(), "card0");
  const auto* label = card.placement().Find("Name")->sceneObject().GetComponent<engine::TextLabel>();
  ASSERT_NE(label, nullptr) << "instances carry the template's components";
  EXPECT_EQ(label->text, "aladdin");
  const auto* icon = card.placement().Find("Icon")->sceneObject().GetComponent<engine::Image>();
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon->sprite.get(), nullptr) << "the template's sprite came with it";
  EXPECT_FALSE(table.children()[0]->placement().Find("Icon")->sceneObject().activeSelf());
}

TEST_F(ModuleEngineApiTest, ReparentingKeepsTheWorldPositionWhenAskedAndNullMovesToTheTop) {
  auto& table = scene().CreateObject("table");
  // The offsets make the two ways of reparenting differ. Keeping the world position of (10, 10)
  // under a parent at (100, 50) needs a local position of (-90, -40); keeping the local position
  // would move the card to (110, 60).
  table.placement().set_localPosition({100, 50, 0});
  auto& card = scene().CreateObject("card");
  card.placement().set_localPosition({10, 10, 0});
  EXPECT_EQ(Call("Reparent", {Proxy(card), Proxy(table)}), "table|True|True");
}

TEST_F(ModuleEngineApiTest, ActivityLayersAndComponentSwitchesReadBackAndTheModuleLogs) {
  auto& parent = scene().CreateObject("parent");
  EXPECT_EQ(Call("Details", {Proxy(parent)}), "True False False|True False False 5 " + scene().name() + " True False");
  EXPECT_TRUE(Logged(engine::LogType::Warning, "a warning from the module"));
  EXPECT_TRUE(Logged(engine::LogType::Error, "an error from the module"));
}

TEST_F(ModuleEngineApiTest, FindSeesInactiveObjectsOnlyWhenAsked) {
  scene().CreateObject("sleeper").SetActive(false);
  EXPECT_EQ(Call("FindInactive", {std::string("sleeper")}), "True|True");
}

TEST_F(ModuleEngineApiTest, LoadsGiveEngineObjectsByKindAndFailedLoadsGiveNullWithTheErrorLine) {
  EXPECT_EQ(Call("Loads"),
            "sprite 120x160|texture 120|any: template|object: template|missing: null|wrong kind: null|"
            "not an asset: null|outside: null|async: sprite at once|async not an asset: null");
  // Prefab/RoleCard does exist, so its errors concern the kind asked for and not a missing file.
  // The path starting with ".." leads out of the asset folder and has to be refused as well.
  for (const char* line : {"Error when loading 'Prefab/Missing': ", "Error when loading 'Prefab/RoleCard': ",
                           "Error when loading 'Prefab/RoleCard': Engine.Button is not an asset type",
                           "Error when loading '../settings': "})
    EXPECT_TRUE(Logged(engine::LogType::Error, line)) << line;
}

TEST_F(ModuleEngineApiTest, MisusesOfTemplatesAndInstantiateRaiseHostExceptionsWithTheReason) {
  // The probe collects the message of each refused call. The last part is the opposite case: a
  // child of a template can be instantiated, since it has a description to copy, unlike an object
  // made in code.
  EXPECT_EQ(Call("MisusedTemplate"),
            "The object is not a Engine.SceneObject|The object to instantiate is null|"
            "The scene object made in code was made in code and has no description to copy; instantiate a "
            "template instead|child of template: True");
}

TEST_F(ModuleEngineApiTest, TheModuleBuildsUIControlsWhoseValuesAndEventsReachItAndTheEngine) {
  const char* ui = "EngineApiProbe.Ui";
  EXPECT_EQ(Call("Build", {Proxy(canvasObject)}, ui),
            "True|True|Card_1|(x:-60, y:-40, width:120, height:80)|True|0.4|quiet");
  EXPECT_TRUE(Logged(engine::LogType::Error, "Error when loading 'Texture/Missing'"));
  // A missing button becomes a null pointer here, so the ASSERT below reports it before anything
  // is read through it.
  engine::SceneObject* button = canvasObject.placement().Find("button") ? &canvasObject.placement().Find("button")->sceneObject() : nullptr;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetComponent<engine::Image>()->color, (engine::Color{1, 0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(canvasObject.placement().Find("group")->sceneObject().GetComponent<engine::CanvasGroup>()->alpha, 0.25f);
  EXPECT_EQ(canvasObject.placement().Find("label")->sceneObject().GetComponent<engine::TextLabel>()->text, "出牌");
  Frames(2);
  EXPECT_EQ(Call("Hit", {Proxy(*button), 400.0f, 300.0f}, ui), "True");
  // A rectangle 120 wide and centred on x 400 ends at 460, so 470 is just outside.
  EXPECT_EQ(Call("Hit", {Proxy(*button), 470.0f, 300.0f}, ui), "False");
  Click({400, 300});
  EXPECT_EQ(Call("Journal", {}, ui), "slider 4|typed abc|clicked|second");
  // The extra "second" appears without any pointer input in between, so RemoveClick itself raises
  // the click once after removing the first listener.
  EXPECT_EQ(Call("RemoveClick", {Proxy(*button)}, ui), "slider 4|typed abc|clicked|second|second")
      << "the removed listener is gone, the other one stays";
  Click({400, 300});
  EXPECT_EQ(Call("Journal", {}, ui), "slider 4|typed abc|clicked|second|second") << "not interactable: no click";
}

TEST_F(ModuleEngineApiTest, TheModuleReadsTheFramesPointerTouchesAndKeys) {
  const char* app = "EngineApiProbe.AppState";
  input().MoveMouse({120, 80});
  input().PressMouse(0);
  Frame();
  EXPECT_EQ(Call("Pointer", {}, app), "120,80 held True down True up False");
  // The button's "down" and "up" hold for a single frame each: the frame after the press reports
  // down, and the frame after the release reports up and no longer held.
  input().ReleaseMouse(0);
  Frame();
  EXPECT_EQ(Call("Pointer", {}, app), "120,80 held False down False up True");

  input().BeginTouch(3, {10, 20});
  input().BeginTouch(5, {300, 400});
  // Both touches need a frame of their own as new touches. Only then can the next frame report
  // touch 3 as moved, by (15 - 10, 22 - 20) = (5, 2), and touch 5 as stationary. With two touches
  // the valid indices are 0 and 1, so index 2 is refused.
  Frame();
  input().MoveTouch(3, {15, 22});
  Frame();
  EXPECT_EQ(Call("Touches", {}, app),
            "3 Moved 15,22 by 5,2|5 Stationary 300,400 by 0,0|Touch index 2 is out of range (2 touches)");

  input().PressKey(engine::KeyCode::Space);
  // A multi-byte character and a plain letter typed within one frame have to reach the module
  // together and in order.
  input().TypeText("好a");
  Frame();
  EXPECT_EQ(Call("Keys", {}, app), "True True False '好a'");
}

TEST_F(ModuleEngineApiTest, TheModuleReadsTheScreenTheAppAndScaledAndUnscaledTime) {
  const char* app = "EngineApiProbe.AppState";
  engine->app().version = "1.2.3";
  EXPECT_EQ(Call("ScreenAndApp", {}, app), "800x600 safe 800x600 | 1.2.3 Android 30");
  EXPECT_EQ(engine->screen().targetFrameRate, 30);
  Frame(0.5);
  Frame(0.5);
  // The slowdown comes between the second and third frames. The expected times fit a first frame
  // that adds no time, a second that adds 0.5, and a third that adds 0.5 unscaled but 0.25 at half
  // speed: 1 unscaled and 0.75 scaled.
  Call("SlowDown", {}, app);
  Frame(0.5);
  EXPECT_EQ(Call("Times", {}, app), "3 0.75 0.25 1 0.5");
}

TEST_F(ModuleEngineApiTest, TheModuleReadsTheDeviceAndTheUnscaledFrameTime) {
  const char* app = "EngineApiProbe.AppState";
  engine->app().persistentDataPath = "/data/persistent";
  engine->app().temporaryCachePath = "/data/cache";
  input().MoveMouse({1, 1});
  input().Scroll({0, 2});
  Frame(0.25);
  EXPECT_EQ(Call("Device", {}, app), "True (0, 2) -1 False True True");
  // The -1 in the module's text is also found on the native screen, so both sides share the
  // setting.
  EXPECT_EQ(engine->screen().sleepTimeout, -1);
  Frame(0.25);
  EXPECT_EQ(Call("MoreTime", {}, app), "0.25 True");
}

TEST_F(ModuleEngineApiTest, TheSameSeedGivesTheModuleTheSameRandomNumbers) {
  const char* app = "EngineApiProbe.AppState";
  EXPECT_EQ(Call("MoreDice", {}, app), "9 True");
  // The generator is in a different state before each of these calls, since numbers have been
  // drawn in between. Equal results therefore show that the seed alone decides the sequence.
  const std::string first = Call("Dice", {std::int32_t{42}}, app);
  EXPECT_EQ(Call("Dice", {std::int32_t{42}}, app), first);
  EXPECT_NE(Call("Dice", {std::int32_t{7}}, app), first);
}

TEST_F(ModuleEngineApiTest, ThePlayersSettingsOutliveTheEngineInTheDataFolderAndQuitEndsTheRun) {
  const char* app = "EngineApiProbe.AppState";
  // The folder is declared before the second engine, so it is removed only after that engine is
  // gone.
  const testing_support::TempFolder temp("settings");
  const std::filesystem::path folder = temp.path();
  engine->app().persistentDataPath = folder;
  EXPECT_EQ(Call("KeepSettings", {}, app), "True False");
  EXPECT_TRUE(std::filesystem::exists(folder / "PlayerSettings.json"));
  // No temporary file may be left beside the finished settings.
  EXPECT_FALSE(std::filesystem::exists(folder / "PlayerSettings.json.tmp"));
  // A later run: a fresh engine reads them back.
  engine.reset();
  testing_support::EngineFixture later;
  // The data path has to be set before the module reads, or the new engine would not look in the
  // folder the first one wrote to. The module's domain lives on through the change, and its calls
  // now reach this engine, as the quit request at the end shows.
  later.engine->app().persistentDataPath = folder;
  EXPECT_EQ(Call("ReadSettings", {}, app), "7 1.5 华东一区 -1 default");
  EXPECT_EQ(Call("ForgetSettings", {}, app), "False False");
  Call("Quit", {}, app);
  EXPECT_TRUE(later.engine->quitRequested());
}

TEST_F(ModuleEngineApiTest, AVirtualListAsksTheModulesSourceForCellsMadeFromItsPrefabAndFillsThem) {
  auto& viewObject = Box("list", {400, 300}, {200, 200});
  engine::UIRect& content = testing_support::MakeVerticalList(viewObject).content;
  // A view 200 high shows parts of four cells of 60, since 200 / 60 is about 3.3. One more is made
  // beyond the edge, so the source is asked for prefabs 0 to 4. The content still gets the full
  // length of 100 * 60 = 6000.
  EXPECT_EQ(Call("Attach", {Proxy(viewObject)}, "EngineApiProbe.Lists"),
            "100 items of 60, first cell card 0, asked prefab 0,prefab 1,prefab 2,prefab 3,prefab 4");
  EXPECT_FLOAT_EQ(content.sizeDelta().y, 6000) << "the module's cell length";
  EXPECT_EQ(content.sceneObject().children().size(), 5u) << "cells in view and one beyond, no more";
  EXPECT_EQ(Call("Shrink", {Proxy(viewObject)}, "EngineApiProbe.Lists"), "2 True True");
}

TEST_F(ModuleEngineApiTest, TheModuleSetsUpScrollViewsLayoutsRichLabelsGroupsAndFields) {
  const char* ui = "EngineApiProbe.Ui";
  // The adjacent literals join into one text, each row covering one group of controls. The third
  // from last values in between come from the module reading its own settings back, so a change to
  // a default or to the order in the probe shows up here.
  EXPECT_EQ(Call("Panels", {Proxy(canvasObject)}, ui),
            "ScreenOverlay 3 True 50|"
            "600 -105|"
            "0 0 0 0 False True Clamped False False True 10 5 True|"
            "Right 2 shop 商店 7 18|Link index 2 is out of range (2 links)|"
            "True False True Card_2 True False|"
            "abcd abcd True 4|"
            "(x:25, y:485, width:150, height:30) (10, 5)");
}

TEST_F(ModuleEngineApiTest, WithoutAPrefabFromTheSourceTheListCopiesItsOwnTemplate) {
  auto& viewObject = Box("list", {400, 300}, {200, 200});
  engine::UIRect& content = testing_support::MakeVerticalList(viewObject).content;
  // The template cell is placed under the view and not under the content, so it does not count
  // among the list's own cells.
  engine::SceneObject* cell =
      engine::BuiltInResources::Current().LoadTemplate("Prefab/RoleCard")->Instantiate(scene(), &viewObject);
  ASSERT_NE(cell, nullptr);
  // The source gives no prefab here, so the cells have to be copies of the cell passed in. Gaps
  // lie only between cells, which is why three cells have two: 3 * 20 + 2 * 4 = 68.
  EXPECT_EQ(Call("OwnTemplate", {Proxy(viewObject), Proxy(*cell)}, "EngineApiProbe.Lists"), "True 4 True 3 True");
  EXPECT_FLOAT_EQ(content.sizeDelta().y, 68) << "three cells of 20 with two gaps of 4";
}

}  // namespace
