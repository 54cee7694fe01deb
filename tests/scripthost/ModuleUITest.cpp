/*
 * Plays pointer input and size changes against UI objects whose handlers live in a managed probe,
 * and checks what the module saw through the journal it writes. A test builds its boxes, lets the
 * probe attach handlers through proxies, then presses, drags or waits by frames and compares the
 * entries in order. Other cases go the opposite way, with the module showing messages or driving a
 * native arrow whose object tree is inspected afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cardtable/BezierArrows.h"
#include "dotnet/ScriptDomain.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ModuleOnCardTable.h"
#include "scripthost/ScriptTestSupport.h"
#include "uiinput/ButtonExtension.h"
#include "uiinput/DimensionChange.h"
#include "uiinput/TextLinkPointerClick.h"
#include "uiinput/UIEvent.h"
#include "uiinput/UIInputComponents.h"

using dotnet::ManagedError;
using dotnet::ManagedRef;
using dotnet::ScriptValue;

namespace {

// The UI probe module on the card table, with the mid-screen messages' parent.
struct ModuleUITest : testing::Test, testing_support::ModuleOnCardTable {
  // The parent is added in the constructor, so it is there before a test asks the module to show a
  // message.
  ModuleUITest() : ModuleOnCardTable("UIRowsProbe", "UIRowsProbe.Rows") { AddTopUI(); }

  using ModuleOnCardTable::Proxy;
  // Declaring this overload would hide the base's Proxy, so the using-declaration above is needed
  // to keep the two-argument form callable here.
  ScriptValue Proxy(engine::SceneObject& object) { return Proxy(object, "Engine.SceneObject"); }
  std::string Journal() { return std::get<std::string>(Call("Journal")); }
};

TEST_F(ModuleUITest, TheModuleReceivesAClickAndThePressDataThroughTheHubOfAButton) {
  auto& button = Box("button", {400, 300}, {100, 100});
  button.AddComponent<engine::Button>();
  EXPECT_TRUE(std::get<bool>(Call("AttachClick", {Proxy(button)})))
      << "the selectable's hub is the object's, and the slots read back";
  Frames(30);
  Click({400, 300});
  EXPECT_EQ(Journal(), "down 400,300 over button|up 400,300|up again|click");
}

TEST_F(ModuleUITest, AnImagesHubGivesDragHandlersTheObjectAndThePressAndTheProgressAsAFloat) {
  auto& item = Box("item", {400, 300}, {100, 100});
  Call("AttachDragAndProgress", {Proxy(item)});
  Press({400, 300});
  // The pointer ends 60 units to the right, yet the begin entry must report 400,300, the place of
  // the press.
  DragTo({400, 300}, {460, 300}, 3);
  Release();
  MoveTo({10, 10});
  const std::string journal = Journal();
  // Only the start is compared exactly, as the number of drag entries depends on how many steps
  // the pointer makes.
  EXPECT_EQ(journal.rfind("begin drag item at 400,300|drag|", 0), 0u) << journal;
  EXPECT_NE(journal.find("progress"), std::string::npos) << journal;
  EXPECT_NE(journal.find("drag out item"), std::string::npos) << journal;
}

TEST_F(ModuleUITest, TheHubTellsTheModuleOfALongDownAndOfThePointerLeaving) {
  auto& target = Box("target", {400, 300}, {100, 100});
  Call("AttachLongDownAndExit", {Proxy(target)});
  Press({400, 300});
  Frames(40);  // past half a second
  Release();
  // Moving off the target after the release is what produces the exit entry, the last one.
  MoveTo({10, 10});
  EXPECT_EQ(Journal(), "enter|long down|exit");
}

TEST_F(ModuleUITest, ALongPressReachesTheModuleThroughButtonExtensionUntilItIsRemoved) {
  auto& button = Box("button", {400, 300}, {100, 100}).AddComponent<ButtonExtension>();
  const ScriptValue proxy = Proxy(button, "ButtonExtension");
  Call("AttachLongPress", {proxy});
  Press({400, 300});
  Frames(102);  // 1.7 s
  Release();
  EXPECT_EQ(std::get<std::int32_t>(Call("LongPresses")), 3);
  Call("DetachLongPress", {proxy});
  Frames(10);
  Press({400, 300});
  // A second press is held for a full second with no handler attached, so the count must stay at
  // 3.
  Frames(60);
  Release();
  EXPECT_EQ(std::get<std::int32_t>(Call("LongPresses")), 3);
  // The native listener list must be empty too: a handler that merely stayed silent in the module
  // would not satisfy this.
  EXPECT_EQ(button.onLongPress.listenerCount(), 0);
}

TEST_F(ModuleUITest, AThrowingModuleHandlerIsLoggedWithItsManagedStackAndTheNextHandlerStillRuns) {
  auto& target = Box("target", {400, 300}, {100, 100});
  Call("AttachFailingDown", {Proxy(target)});
  Press({400, 300});
  Release();
  // Both entries come after the handler that threw, so the exception ended neither the press nor
  // the release that follows.
  EXPECT_EQ(Journal(), "trigger down -1|trigger up");
  EXPECT_TRUE(Logged(engine::LogType::Exception, "the module's press handler failed"));
  EXPECT_TRUE(Logged(engine::LogType::Exception, "at UIRowsProbe.Rows.<AttachFailingDown>"))
      << "the managed stack is in the record";
}

TEST_F(ModuleUITest, TheHelpersCallTheModuleWithTheLinkTheirPressesAndNewSizes) {
  auto& label = Box(canvasObject, "label", {400, 300}, {300, 40}, false);  // x 250..550
  auto& text = label.AddComponent<engine::RichTextLabel>();
  text.text = "<link=\"7\">去</link> plain";
  text.fontSize = 20;
  label.AddComponent<Vesper::TextLinkPointerClick>();
  auto& sized = canvasObject.CreateChild("panel");
  auto& rect = sized.AddComponent<engine::UIRect>();
  rect.set_sizeDelta({0, 0});
  sized.AddComponent<DimensionChange>();
  Call("AttachHelpers", {Proxy(label), Proxy(Box("corner", {20, 20}, {10, 10})), Proxy(sized)});
  // The label starts at x 250, so 255 falls on the first character, which is inside the link, and
  // not on the plain text after it.
  Click({255, 300});
  // The size changes after the handlers are attached, and this one change must give a single
  // entry.
  rect.set_sizeDelta({-20, 0});
  Frames(2);
  EXPECT_EQ(Journal(), "mouse down|link 7 去|resized");
}

TEST_F(ModuleUITest, QuickMsgAndTheServiceShowTheModulesMessages) {
  Call("QuickMessages");
  Frames(30);  // the second message waits out the spacing
  EXPECT_EQ(MidMsgTexts(), (std::vector<std::string>{"卡牌已满", "second message"}));
}

// Builds a template in memory from a JSON document: one root, 20 by 20, with an image. The arrow
// can then make its pieces without any asset on disk.
std::shared_ptr<engine::SceneObjectTemplate> Segment(const char* name) {
  nlohmann::json doc = {
      {"name", name},
      {"root",
       {{"name", name},
        {"components", {{{"type", "UIRect"}, {"fields", {{"sizeDelta", {20, 20}}}}}, {{"type", "Image"}}}}}}};
  return std::make_shared<engine::SceneObjectTemplate>(name, name, std::move(doc));
}

TEST_F(ModuleUITest, TheModuleShowsTheArrowOnAParentRecoloursAndHidesIt) {
  auto& card = Box("card", {300, 200}, {100, 100});
  auto& arrowObject = canvasObject.CreateChild("arrow");
  // The arrow starts hidden and under the canvas, so its being active under the card later can
  // only come from the module's call.
  arrowObject.SetActive(false);
  arrowObject.AddComponent<engine::UIRect>().set_sizeDelta({0, 0});
  arrowObject.AddComponent<engine::Canvas>();
  auto& arrow = arrowObject.AddComponent<Vesper::BezierArrows>();
  // Both templates must be in place before the module shows the arrow, because its pieces are made
  // from them.
  arrow.arrowNodeTemplate.asset = Segment("node");
  arrow.arrowHeadTemplate.asset = Segment("head");
  const ScriptValue proxy = Proxy(arrow, "Vesper.BezierArrows");

  Call("ShowArrow", {proxy, Proxy(card)});
  MoveTo({350, 400});
  EXPECT_EQ(arrowObject.parent(), &card);
  EXPECT_TRUE(arrowObject.activeSelf());
  // Fatal, because the last child is read next and back() needs a list that is not empty. That
  // child is taken as the head.
  ASSERT_EQ(arrowObject.children().size(), 21u);
  Call("ColourArrow", {proxy});
  const auto* head = arrowObject.children().back()->GetComponent<engine::Image>();
  EXPECT_EQ(head->color, (engine::Color{1, 0, 0, 1}));
  Call("HideArrow", {proxy});
  EXPECT_FALSE(arrowObject.activeSelf());
  // A null parent comes back as a readable reason, and the arrow is left hidden by the call
  // before.
  EXPECT_EQ(std::get<std::string>(Call("ShowArrowOnNothing", {proxy})), "The parent is null");
}

}  // namespace
