/*
 * Runs card-table widgets under simulated touches, swipes and clicks while a managed probe module
 * listens to them or sets them up. The tests hand the module proxies of native components through
 * Call, let frames pass so that the engine can react, and then compare the text the module returns
 * with the state of the native objects. Input callbacks leave their trace in one journal text,
 * entries joined by bars, so its order is checked together with its content. The proxies have to
 * be handed over before the input is sent, because the module subscribes in that call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cardtable/BezierArrows.h"
#include "cardtable/CDragOnCard.h"
#include "cardtable/CFixGridRect.h"
#include "cardtable/CPlayedCardOnDrop.h"
#include "cardtable/CUIPlayedCharCardWidget.h"
#include "cardtable/CUIShowCardsPanel.h"
#include "cardtable/CardCarousel.h"
#include "cardtable/CardTableScene.h"
#include "cardtable/EnhanceShow.h"
#include "dotnet/ScriptDomain.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleOnCardTable.h"
#include "scripthost/ScriptTestSupport.h"
#include "uiinput/ButtonExtension.h"
#include "uiinput/UIInputComponents.h"

using dotnet::ManagedError;
using dotnet::ManagedRef;
using dotnet::ScriptValue;

namespace {


struct ModuleCardBlocksTest : testing::Test, testing_support::ModuleOnCardTable {
  ModuleCardBlocksTest() : ModuleOnCardTable("CardBlocksProbe", "CardBlocksProbe.Table") { AddTopUI(); }

  using ModuleOnCardTable::Proxy;
  std::string Journal() { return std::get<std::string>(Call("Journal")); }
  template <class T>
  T& Loaded() {
    // The search result is dereferenced at once, so a scene that holds a T has to be loaded before
    // this is called.
    return *engine->scenes().FindComponent<T>();
  }
};

TEST_F(ModuleCardBlocksTest, TheModulesCardContentHearsACardDragAndTheDropZoneReadsItsFields) {
  auto table = engine->scenes().LoadSceneFromJson(nlohmann::json::parse(testing_support::kCardTableScene), "Table", true);
  ASSERT_TRUE(table) << table.error();
  Frames(2);
  auto& panel = Loaded<Pell::CUIShowCardsPanel>();
  EXPECT_EQ(std::get<std::int32_t>(Call("WatchFirstCard", {Proxy(panel, "Pell.CUIShowCardsPanel")})), 20);
  EXPECT_EQ(std::get<std::string>(Call("DropZone", {Proxy(Loaded<Pell::CPlayedCardOnDrop>(), "Pell.CPlayedCardOnDrop")})),
            "Zone Received 0.922");
  EXPECT_EQ(Loaded<Pell::CPlayedCardOnDrop>().highlightColor.g, 1);

  engine::SceneObject& icon = panel.cards().at(0)->RoleIcon->sceneObject();
  // The press goes to the centre of the first card's icon, and the finger stays down across both
  // moves, so the first WhileDragging call sees a drag still in progress. Its second value is 0
  // there and 1 after TouchUp, in step with the "card drag ends" entry that only the release may
  // add.
  TouchDown(CentreOf(icon));
  TouchMove({0, 10});  // up, across the list
  TouchMove({0, 40});
  EXPECT_EQ(std::get<std::string>(Call("WhileDragging")), "True 0");
  TouchUp();
  EXPECT_EQ(Journal(), "card drag begins|any drag begins|card drag ends");
  EXPECT_EQ(std::get<std::string>(Call("WhileDragging")), "False 1");
}

TEST_F(ModuleCardBlocksTest, ASwipeReachesTheModulesCallbacksWithItsDirectionAndTheGridSnapsOnRequest) {
  engine::SceneObject& list = Box("list", {400, 300}, {400, 200});
  engine::SceneObject& content = Box(list, "content", {0, 0}, {2000, 200});
  engine::SceneObject& item = Box(content, "item", {0, 0}, {180, 180});
  auto& view = list.AddComponent<engine::ScrollView>();
  auto& rect = *content.GetComponent<engine::UIRect>();
  // Both anchors and the pivot sit at the left edge, halfway up, so anchoredPosition.x is the
  // distance of the content's left edge from the left edge of its parent: 0 at the start of the
  // list, -200 after one item width.
  rect.SetAnchors({0, 0.5f}, {0, 0.5f});
  rect.set_pivot({0, 0.5f});
  view.content = &rect;
  view.vertical = false;
  auto& snapper = list.AddComponent<CFixGridRect>();
  snapper.content = &content;
  snapper.scorllRect = &view;
  snapper.itemWidth = 200;
  auto& drag = item.AddComponent<CDragOnCard>();
  drag.m_ScrollRect = &view;
  drag.m_FixGridRect = &snapper;
  // The first swipe step, (1, 9), is about 9 pixels long and so passes this threshold of 5.
  events.dragThreshold = 5;
  Frame();
  Call("ReportSwipes", {Proxy(drag, "CDragOnCard")});
  Swipe(item, {1, 9}, {0, 40});
  EXPECT_EQ(Journal(), "swipe Right|again 1");

  // With items 200 apart, -250 is 1.25 items along. The nearest whole item is the first, so the
  // snap has to end at -200 and not at -400. Only x is changed; y keeps the value the layout gave
  // it.
  rect.set_anchoredPosition({-250, rect.anchoredPosition().y});
  Call("SnapList", {Proxy(snapper, "CFixGridRect")});
  // The snap is given 15 frames, after which the content must rest exactly on the item boundary.
  Frames(15);
  EXPECT_FLOAT_EQ(rect.anchoredPosition().x, -200);
}

TEST_F(ModuleCardBlocksTest, FormatMsgUsesCompositeFormattingAndRefusesABadFormatWithTheReason) {
  const std::string refusal = std::get<std::string>(Call("Formats"));
  // Only the beginning is compared, which leaves the rest of the reason free to vary. The format
  // '{0' is invalid because its placeholder is never closed.
  EXPECT_EQ(refusal.rfind("The message format '{0' is not valid", 0), 0u) << refusal;
  Frames(30);
  // The 7 is padded with spaces to a width of five and 42 with zeros to three digits, which needs
  // alignment and number formats and not mere insertion of the arguments. One text in the list
  // also shows that the refused format put no message on the screen.
  EXPECT_EQ(MidMsgTexts(), (std::vector<std::string>{"    7|042|卡牌"}));
  EXPECT_EQ(std::get<std::int32_t>(Call("MessagesShowing")), 1);
}

TEST_F(ModuleCardBlocksTest, WithCanBurstClickEveryQuickClickIsDelivered) {
  auto& button = Box("button", {400, 300}, {100, 100});
  button.AddComponent<engine::Button>();
  Call("BurstClicks", {Proxy(button, "Engine.SceneObject")});
  Frames(30);
  // Both clicks hit the button's centre. If the second were held back by the burst limit, the
  // journal would end after one "click".
  Click({400, 300});
  Click({400, 300});  // a few frames later: inside the burst interval
  EXPECT_EQ(Journal(), "selected|click|click") << "the press selects the button once";
  EXPECT_TRUE(MidMsgTexts().empty()) << "no burst tip";
}

TEST_F(ModuleCardBlocksTest, AnEventAssignedToTheLongPressReplacesTheTemplatesListeners) {
  auto& button = Box("button", {400, 300}, {100, 100}).AddComponent<ButtonExtension>();
  int templateListener = 0;
  // This listener is added natively before the module assigns its own event. If the assignment
  // merged the two, the listener count would be 2 and the long press would raise templateListener.
  button.onLongPress.AddListener([&] { ++templateListener; });
  Call("ReplaceLongPress", {Proxy(button, "ButtonExtension")});
  Press({400, 300});
  Frames(40);  // past one repeat
  Release();
  EXPECT_EQ(templateListener, 0);
  EXPECT_EQ(button.onLongPress.listenerCount(), 1);
  // The hold lasts long enough to repeat, so more entries may follow the first; only the start of
  // the journal is fixed.
  EXPECT_EQ(Journal().rfind("long press", 0), 0u) << Journal();
}

TEST_F(ModuleCardBlocksTest, TheArrowsFieldsAndTheCarouselsStepsAreTheModules) {
  auto& arrowObject = canvasObject.CreateChild("arrow");
  arrowObject.AddComponent<engine::UIRect>();
  arrowObject.AddComponent<engine::Canvas>();
  auto& arrow = arrowObject.AddComponent<Vesper::BezierArrows>();
  EXPECT_EQ(std::get<std::string>(Call("Arrow", {Proxy(arrow, "Vesper.BezierArrows")})), "4 0.5 True 0 no camera");
  EXPECT_EQ(arrow.arrowNodeNum, 4);

  // Show refers to ScrollView by its path, although that object comes later in the description.
  // ScrollView's anchors are both at the lower left corner, so its position of (400, 300) is
  // measured from there.
  const char* scene = R"({"name": "C", "objects": [{"name": "Root", "components": [{"type": "Canvas"}],
    "children": [{"name": "Show", "components": [{"type": "UIRect"},
      {"type": "EnhanceShow", "fields": {"m_ScrollView": {"ref": "Root/ScrollView"}}}]},
    {"name": "ScrollView", "components": [{"type": "UIRect", "fields": {
      "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [400, 300], "sizeDelta": [700, 300]}}]}]}]})";
  ASSERT_TRUE(engine->scenes().LoadSceneFromJson(nlohmann::json::parse(scene), "C", true));
  Frame();
  auto& show = Loaded<EnhanceShow>();
  const ScriptValue proxy = Proxy(show, "EnhanceShow");
  // Carousel reports the centre index 2 and also starts a step: nothing else is called before the
  // index is found to have left 2. The 30 frames let the movement finish before the module's index
  // is compared with the native one.
  EXPECT_EQ(std::get<std::string>(Call("Carousel", {proxy})), "2 ScrollView");
  Frames(30);
  EXPECT_EQ(std::get<std::int32_t>(Call("CenterOf", {proxy})), show.carousel()->centerIndex());
  EXPECT_NE(show.carousel()->centerIndex(), 2) << "the step moved the carousel";
  Call("StepBack", {proxy});
  Frames(30);
  EXPECT_EQ(show.carousel()->centerIndex(), 2) << "and back";
}

TEST_F(ModuleCardBlocksTest, AnArrowWhoseSetUpFailedRefusesToShowWithTheReason) {
  auto& holder = canvasObject.CreateChild("holder");
  holder.AddComponent<engine::UIRect>();
  // The probe ends each reason with a bar, so this text holds two refusals: the failed set-up and
  // a null parent.
  EXPECT_EQ(std::get<std::string>(Call("ArrowRefusals", {Proxy(holder, "Engine.SceneObject")})),
            "The arrow could not be set up: cannot make the arrow's segments from its templates|The parent is null|");
}

}  // namespace
