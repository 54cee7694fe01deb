/*
 * Plays one finger over the table scene and checks who gets each drag: the card, which floats a
 * copy on the canvas, or the list, which scrolls and snaps. The fixture loads the scene in its
 * constructor, but the cards appear only as frames run, so tests run frames before touching one.
 * Each touch helper runs a frame itself, so a check placed after it sees the result of that step.
 * The drop zone and a run with no card template are covered as well.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CardTableFixture.h"
#include "CardTableScene.h"
#include "cardtable/CFixGridRect.h"
#include "cardtable/CPlayedCardOnDrag.h"
#include "cardtable/CPlayedCardOnDrop.h"
#include "cardtable/CUIPlayedCharCardWidget.h"
#include "cardtable/CUIShowCardsPanel.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Vector2;
using Pell::CPlayedCardOnDrag;
using Pell::CUIPlayedCharCardWidget;
using Pell::CUIShowCardsPanel;


// The CardTableFixture base is built before the members, so the engine, the component types and
// the package path are ready when the constructor loads the scene. Both pointers refer to objects
// the scene owns.
struct CardDragTest : testing::Test, testing_support::CardTableFixture {
  CUIShowCardsPanel* panel = nullptr;
  engine::SceneObject* zone = nullptr;
  int begins = 0, ends = 0;

  CardDragTest() {
    // A failed load is reported with EXPECT because the ASSERT macros return from the function,
    // which a constructor does not allow. The lookups below run either way.
    auto table = engine->scenes().LoadSceneFromJson(nlohmann::json::parse(testing_support::kCardTableScene), "Table", true);
    EXPECT_TRUE(table) << table.error();
    panel = engine->scenes().FindComponent<CUIShowCardsPanel>();
    zone = engine->scenes().FindObject("Zone");
  }
  // Valid only once the panel has made card `i`: there are ten cards after the first frame and
  // twenty after the second.
  CUIPlayedCharCardWidget& Card(int i) { return *panel->cards().at(i); }
  float Alpha(int i) { return Card(i).m_CanvasGroup->alpha; }
  engine::SceneObject& Icon(int i) { return Card(i).RoleIcon->sceneObject(); }
  CPlayedCardOnDrag& DragOf(int i) { return *Icon(i).GetComponent<CPlayedCardOnDrag>(); }
  // Counts the card drags of card `i` on top of the panel's own callbacks.
  void Watch(int i) {
    // InitContent takes a whole content object, not single callbacks, so the scroll view and the
    // grid have to be handed over again along with the counting handlers.
    auto content = std::make_shared<CUIPlayedCharCardWidget::CUIContent>();
    content->ScrollRectObj = panel->m_ScrollRect;
    content->FixGridRect = panel->m_FixGrid;
    engine::ObjectRef<CUIPlayedCharCardWidget> card(&Card(i));
    content->BeginDrag = [this, card] {
      ++begins;
      card->SetState(false);
    };
    content->EndDrag = [this, card] {
      ++ends;
      card->SetState(true);
    };
    content->BeginScroll = [this] { ++scrolls; };
    Card(i).InitContent(content);
  }
  int scrolls = 0;
  // Looks only at the canvas's direct children. The list's cards sit deeper, under the scroll
  // content, and are named "aladdin", which the copy is not. The pointer is good only while the
  // drag lasts; null means no card is being carried.
  engine::SceneObject* FloatingCopy() {
    for (const auto& child : canvasObjectOf(Icon(0)).children())
      if (child->GetComponent<CUIPlayedCharCardWidget>() && child->name() != "aladdin") return child.get();
    return nullptr;
  }
  // FindInParents takes a non-const pointer, hence the cast; the canvas goes back out as const.
  // The object must lie under a canvas, as the result is dereferenced unchecked.
  static const engine::SceneObject& canvasObjectOf(const engine::SceneObject& object) {
    return CPlayedCardOnDrag::FindInParents<engine::Canvas>(const_cast<engine::SceneObject*>(&object))->sceneObject();
  }
  float ContentX() { return panel->Obj_ScrollViewContent->GetComponent<engine::UIRect>()->anchoredPosition().x; }
};

// Uses a local fixture because CardDragTest would load the scene in its constructor, before the
// package path could be changed.
TEST(CardPanelWithoutTemplateTest, EveryCardThatCannotBeMadeIsReportedAndLeftOut) {
  struct Fixture : testing_support::CardTableFixture {
  } fixture;
  fixture.engine->app().packagePath = std::string(VESPER_BUILD_DIR) + "/no-such-package";
  ASSERT_TRUE(fixture.engine->scenes().LoadSceneFromJson(nlohmann::json::parse(testing_support::kCardTableScene), "Table", true));
  fixture.Frames(3);
  EXPECT_TRUE(fixture.engine->scenes().FindComponent<CUIShowCardsPanel>()->cards().empty());
  int reports = 0;
  // A search from the end limited to position 0 can match only at the start, so this counts the
  // errors that begin with the text, one for each of the 20 cards.
  for (const auto& record : fixture.log.OfType(engine::LogType::Error))
    if (record.message.rfind("有误", 0) == 0) ++reports;
  EXPECT_EQ(reports, 20);
}

TEST_F(CardDragTest, TenCardsAtStartTwentyOneFrameLaterAllAladdinWithTheDefaultIcon) {
  Frame();
  ASSERT_EQ(panel->cards().size(), 10u);
  Frame();
  ASSERT_EQ(panel->cards().size(), 20u);
  const auto icon = engine::BuiltInResources::Current().LoadSprite("Texture/RO_lv0");
  ASSERT_TRUE(icon);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Card(i).sceneObject().name(), "aladdin");
    // Compares addresses, so it relies on LoadSprite giving the same object for the same name.
    EXPECT_EQ(Card(i).RoleIcon->sprite.get(), icon.get());
    EXPECT_EQ(Card(i).sceneObject().parent(), panel->Obj_ScrollViewContent.get());
  }
}

// The first movement decides: across the horizontal list the card is picked up, along it or diagonal the
// list scrolls.
TEST_F(CardDragTest, FirstMovementPicksTheCardUpOrScrollsTheList) {
  struct Case {
    Vector2 first;
    bool picksUp;
  };
  Frames(3);
  Watch(3);
  for (const Case c : {Case{{5, 12}, true}, Case{{12, 5}, false}, Case{{8, 8}, false}}) {
    SCOPED_TRACE(testing::Message() << c.first.x << ", " << c.first.y);
    // The cases share one card and one set of counters, so each starts again from zero.
    begins = ends = scrolls = 0;
    TouchDown(CentreOf(Icon(3)));
    TouchMove(c.first);
    EXPECT_EQ(FloatingCopy() != nullptr, c.picksUp);
    EXPECT_EQ(begins, c.picksUp ? 1 : 0);
    // BeginScroll runs once whichever way the drag is decided; only the copy and `begins` tell a
    // pick-up from a scroll.
    EXPECT_EQ(scrolls, 1);
    TouchUp();
    Frame();
    EXPECT_EQ(FloatingCopy(), nullptr);
    EXPECT_EQ(ends, c.picksUp ? 1 : 0);
  }
}

TEST_F(CardDragTest, VerticalListPicksTheCardUpOnASidewaysMovement) {
  Frames(3);
  Watch(2);
  // Only the drag component is told the list is vertical. The movement {12, 5}, which scrolls a
  // horizontal list, now runs across the list and picks the card up.
  DragOf(2).isVertical = true;
  TouchDown(CentreOf(Icon(2)));
  TouchMove({12, 5});
  EXPECT_NE(FloatingCopy(), nullptr);
  EXPECT_EQ(begins, 1);
  TouchUp();
}

TEST_F(CardDragTest, TheCopyShowsTheDefaultIconOnTheCanvasAndOnlyTheDraggedCardHides) {
  Frames(3);
  // Gives the dragged card another picture, so a copy showing the default icon cannot have taken
  // it from that card.
  Card(3).RoleIcon->sprite = engine::BuiltInResources::Current().LoadSprite("Texture/Card_2").get();
  TouchDown(CentreOf(Icon(3)));
  TouchMove({5, 12});
  TouchMove({40, 120});
  engine::SceneObject* copy = FloatingCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), &canvasObjectOf(Icon(3)));
  EXPECT_EQ(copy->GetComponent<CUIPlayedCharCardWidget>()->RoleIcon->sprite.get(),
            engine::BuiltInResources::Current().LoadSprite("Texture/RO_lv0").get());
  EXPECT_EQ(copy->placement().localScale(), engine::Vector3::One());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Alpha(i), i == 3 ? 0 : 1) << i;
  // It follows the finger.
  EXPECT_NEAR(CentreOf(*copy).x, finger.x, 1);
  EXPECT_NEAR(CentreOf(*copy).y, finger.y, 1);
  TouchUp();
  Frame();
  EXPECT_EQ(FloatingCopy(), nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Alpha(i), 1) << i;
}

TEST_F(CardDragTest, ADropZoneLightsUpUnderADraggedCardAndTakesItsPicture) {
  Frames(3);
  auto* frame = zone->GetComponent<engine::Image>();
  const engine::Color normal = frame->color;
  auto* dropZone = zone->GetComponent<Pell::CPlayedCardOnDrop>();
  MoveTo(CentreOf(*zone));  // hovering without a drag
  EXPECT_EQ(frame->color, normal);
  TouchDown(CentreOf(Icon(1)));
  TouchMove({5, 12});
  // TouchMove adds its argument to `finger`, so this difference lands the finger on the zone's
  // centre.
  TouchMove(CentreOf(*zone) - finger);
  EXPECT_EQ(frame->color, dropZone->highlightColor);
  TouchUp();
  EXPECT_EQ(frame->color, normal);
  auto* received = zone->placement().Find("Received")->sceneObject().GetComponent<engine::Image>();
  EXPECT_EQ(received->overrideSprite.get(), Card(1).RoleIcon->sprite.get());
  // Re-enabled after its colour changed, the zone takes the new colour as its normal one.
  dropZone->set_enabled(false);
  frame->color = {0, 0, 1, 1};
  dropZone->set_enabled(true);
  TouchDown(CentreOf(Icon(1)));
  TouchMove({5, 12});
  TouchMove(CentreOf(*zone) - finger);
  // The scene makes the zone 200 tall, so 300 up from its centre is well past the edge, 100 away.
  TouchMove({0, 300});  // out again
  EXPECT_EQ(frame->color, (engine::Color{0, 0, 1, 1}));
  TouchUp();
}

TEST_F(CardDragTest, AListDragScrollsSnapsAndLeavesEveryCardVisible) {
  Frames(3);
  TouchDown(CentreOf(Icon(2)));
  TouchMove({-12, 5});
  TouchMove({-160, 0});
  EXPECT_LT(ContentX(), -100);
  TouchUp();
  Frames(20);  // the 0.2 s snap
  // The scene's item width is 130. After a pull of about 160 to 172 the nearest multiple is -130,
  // as -260 is closer only beyond -195.
  EXPECT_NEAR(ContentX(), -130, 1e-3f);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Alpha(i), 1);
}

}  // namespace
