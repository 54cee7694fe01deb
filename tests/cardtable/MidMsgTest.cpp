/*
 * Follows mid-screen messages through their life on a simulated clock: a request is shown at once
 * or held back, the message grows, holds, rises while fading, and its object goes back to a pool
 * for the next one. Tests run fixed 50 ms frames up to a moment counted from the first request and
 * then read alpha, height and scale. The later tests leave out the TopUI parent, or supply their
 * own message template or model.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "CardTableFixture.h"
#include "cardtable/XUIMidMsg.h"
#include "cardtable/XUIMidMsgAnimator.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/ui/CanvasGroup.h"

namespace {

constexpr double kStep = 0.05;

struct MidMsgTest : testing::Test, testing_support::CardTableFixture {
  double now = 0;  // seconds since the first request

  MidMsgTest() {
    // Has to come before the first use of the service, which otherwise ends up without a parent.
    AddTopUI();
    Frames(20, kStep);  // one second: past the start-up spacing
  }
  XUIMidMsg& service() { return *XUIMidMsg::Instance(); }
  // Runs frames of 50 ms until `seconds` after the first request.
  void RunTo(double seconds) {
    // The half step absorbs rounding in the summed doubles. After six frames `now` is about 0.3,
    // and RunTo(0.3) must stop there even if the sum is a hair below.
    while (now + kStep / 2 < seconds) {
      Frame(kStep);
      now += kStep;
    }
  }
  // Pooled messages keep their text and stay children of the service, so this finds switched-off
  // ones too. A missing text throws, which fails the test without a null dereference.
  XUIMidMsgAnimator& Message(const std::string& text) {
    for (const auto& child : service().sceneObject().children())
      if (auto* m = child->GetComponent<XUIMidMsgAnimator>(); m && m->text() == text) return *m;
    throw std::runtime_error("no message " + text);
  }
  static float Alpha(XUIMidMsgAnimator& m) { return m.GetComponent<engine::CanvasGroup>()->alpha; }
  static float Y(XUIMidMsgAnimator& m) { return m.placement().localPosition().y; }
  static float Scale(XUIMidMsgAnimator& m) { return m.placement().localScale().x; }
  // Counts messages that are growing or holding. One leaves the list when it starts to rise out,
  // while its object is still active and visible.
  size_t Showing() { return service().m_WaitingMsgList.size(); }
};

TEST_F(MidMsgTest, TheServiceSitsUnderTopUIWithItsOwnCanvasAFifthOfTheScreenUp) {
  XUIMidMsg& msg = service();
  EXPECT_EQ(msg.sceneObject().parent()->name(), "TopUI");
  EXPECT_NE(msg.GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(msg.placement().localPosition(), (engine::Vector3{0, 600 / 5, 0}));
  EXPECT_EQ(msg.sceneObject().layer(), engine->layers().NameToLayer("UI"));
  EXPECT_EQ(XUIMidMsg::Instance(), &msg);
}

TEST_F(MidMsgTest, OneMessageGrowsHoldsRisesAndReturnsToThePool) {
  XUIMidMsg::QuickMsg("one");
  XUIMidMsgAnimator& m = Message("one");
  EXPECT_EQ(Scale(m), 0);
  RunTo(0.35);
  EXPECT_LT(Alpha(m), 1);
  RunTo(0.45);
  EXPECT_EQ(Alpha(m), 1);
  EXPECT_EQ(m.placement().localScale(), engine::Vector3::One());
  // The checks sit half a frame or more to either side of each change: fully grown by 0.45 s,
  // still at rest at 1.85, rising at 1.95, and switched off between 2.25 and 2.35.
  RunTo(1.85);
  EXPECT_EQ(Y(m), 0);
  EXPECT_EQ(Showing(), 1u);
  RunTo(1.95);
  EXPECT_GT(Y(m), 0);
  EXPECT_LT(Alpha(m), 1);
  EXPECT_EQ(Showing(), 0u);
  RunTo(2.25);
  EXPECT_TRUE(m.sceneObject().activeSelf());
  RunTo(2.35);
  EXPECT_FALSE(m.sceneObject().activeSelf());
  EXPECT_FLOAT_EQ(Y(m), 100);
  // The pooled object serves the next message.
  XUIMidMsg::QuickMsg("again");
  EXPECT_EQ(&Message("again"), &m);
}

TEST_F(MidMsgTest, AFourthMessagePushesTheFirstOutAndTheOthersUp) {
  XUIMidMsg::QuickMsg("1");
  RunTo(0.3);
  XUIMidMsg::QuickMsg("2");
  RunTo(0.6);
  XUIMidMsg::QuickMsg("3");
  RunTo(0.9);
  // Taken as a base because message 1 has already been pushed up by 2 and 3. On its own it would
  // hold until about 1.9 s, so fading at 0.95 is the fourth message's doing.
  const float firstBefore = Y(Message("1"));
  XUIMidMsg::QuickMsg("4");
  RunTo(0.95);
  EXPECT_GT(Y(Message("1")), firstBefore);  // fading out early
  EXPECT_LT(Alpha(Message("1")), 1);
  RunTo(1.35);
  // Each newer message lifts an older one by 100 and takes 0.05 off its scale. Message 2 has two
  // newer ones: 200 and 0.9.
  EXPECT_FLOAT_EQ(Y(Message("2")), 200);
  EXPECT_FLOAT_EQ(Scale(Message("2")), 0.9f);
  EXPECT_FLOAT_EQ(Y(Message("3")), 100);
  EXPECT_FLOAT_EQ(Scale(Message("3")), 0.95f);
  EXPECT_FLOAT_EQ(Y(Message("4")), 0);
  EXPECT_FLOAT_EQ(Scale(Message("4")), 1);
  EXPECT_FALSE(Message("1").sceneObject().activeSelf());
  EXPECT_EQ(Showing(), 3u);
}

TEST_F(MidMsgTest, RequestsInOneFrameAreSpacedTwoTenthsOfASecond) {
  XUIMidMsg::QuickMsg("a");
  XUIMidMsg::QuickMsg("b");
  XUIMidMsg::QuickMsg("c");
  EXPECT_EQ(Showing(), 1u);
  RunTo(0.15);
  EXPECT_EQ(Showing(), 1u);
  RunTo(0.25);
  // Both held-back requests are out by now; the third does not wait a further 0.2 s after the
  // second.
  EXPECT_EQ(Showing(), 3u);
}

TEST_F(MidMsgTest, WithTheGameClockStoppedADelayedMessageNeverShows) {
  engine->time().set_timeScale(0);
  XUIMidMsg::QuickMsg("a");
  XUIMidMsg::QuickMsg("b");
  // The frames still run, but the delay counts game time, which stands still at scale 0. "a" went
  // out at once, before any frame, and is still held after 5 s.
  RunTo(5);
  EXPECT_EQ(Showing(), 1u);
}

TEST_F(MidMsgTest, FormatFillsNumberedPlaceholders) {
  EXPECT_EQ(XUIMidMsg::Format("{1} 打出了 {0}，{{0}}", {"火焰卡", "对手"}), "对手 打出了 火焰卡，{0}");
  // Placeholders that cannot be filled stay as written: an index past the arguments, a name, and a
  // number too large for an integer, which must not throw.
  EXPECT_EQ(XUIMidMsg::Format("{2} {x} {99999999999999999999999}", {"a"}), "{2} {x} {99999999999999999999999}");
}

struct MidMsgWithoutTopUITest : testing::Test, testing_support::CardTableFixture {};

TEST_F(MidMsgWithoutTopUITest, TheServiceStillWorksUnparented) {
  Frames(20, kStep);
  XUIMidMsg::QuickMsg("x");
  EXPECT_TRUE(Logged(engine::LogType::Error, "当前场景找不到任何Canvas"));
  EXPECT_EQ(XUIMidMsg::Instance()->sceneObject().parent(), nullptr);
  EXPECT_EQ(XUIMidMsg::Instance()->m_WaitingMsgList.size(), 1u);
}

TEST_F(MidMsgWithoutTopUITest, ATemplateWithoutTextIsReported) {
  Frames(20, kStep);
  // nlohmann reads a braced list of key and value pairs as an object, so the extra braces around
  // the type make "components" an array of one object. The root has no "Text" child.
  nlohmann::json doc = {{"name", "Bare"}, {"root", {{"name", "Bare"}, {"components", {{{"type", "CanvasGroup"}}}}}}};
  // Set before the first request, so the first message is already built from this template.
  XUIMidMsg::Instance()->MsgTemplate.asset = std::make_shared<engine::SceneObjectTemplate>("Bare", "Bare", doc);
  XUIMidMsg::QuickMsg("x");
  EXPECT_TRUE(Logged(engine::LogType::Error, "Get Child Error: Text"));
}

// A service placed in a scene with a model message under it copies that model.
TEST_F(MidMsgWithoutTopUITest, AModelMessageUnderAPlacedServiceIsCopied) {
  const char* scene = R"({"name": "S", "objects": [{"name": "Msgs", "components": [{"type": "XUIMidMsg"}],
    "children": [{"name": "MidTipTemplate", "components": [{"type": "UIRect"}, {"type": "CanvasGroup"}],
      "children": [{"name": "Text", "components": [{"type": "UIRect"}, {"type": "TextLabel"}]}]}]}]})";
  ASSERT_TRUE(engine->scenes().LoadSceneFromJson(nlohmann::json::parse(scene), "S", true));
  Frames(20, kStep);
  XUIMidMsg* placed = XUIMidMsg::Instance();
  EXPECT_EQ(placed->sceneObject().name(), "Msgs");
  // The model is switched off so that it does not show as a message itself; only its copies do.
  EXPECT_FALSE(placed->placement().Find("MidTipTemplate")->sceneObject().activeSelf());
  XUIMidMsg::QuickMsg("copied");
  ASSERT_EQ(placed->m_WaitingMsgList.size(), 1u);
  EXPECT_EQ(placed->m_WaitingMsgList[0]->text(), "copied");
  EXPECT_FALSE(Logged(engine::LogType::Error, "Get Child Error"));
}

}  // namespace
