/*
 * Swipes a five-card carousel with one finger and checks which card ends up in the middle. The
 * scene holds only an EnhanceShow and an empty scroll view; the cards come from code, ready after
 * the one frame the fixture runs. Steps are measured from the current middle card, so swipes can
 * follow each other on one carousel.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CardTableFixture.h"
#include "cardtable/CardCarousel.h"
#include "cardtable/CarouselItem.h"
#include "cardtable/EnhanceShow.h"
#include "engine/assets/BuiltInResources.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Image.h"

namespace {

using engine::Vector2;

const char* kScene = R"({"name": "C", "objects": [{"name": "Root", "components": [{"type": "Canvas"}],
  "children": [{"name": "Show", "components": [{"type": "UIRect"},
      {"type": "EnhanceShow", "fields": {"m_ScrollView": {"ref": "Root/ScrollView"}}}]},
    {"name": "ScrollView", "components": [{"type": "UIRect", "fields": {
      "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [400, 300], "sizeDelta": [700, 300]}}]}]}]})";

struct CarouselTest : testing::Test, testing_support::CardTableFixture {
  cardtable::CardCarousel* carousel = nullptr;

  CarouselTest() {
    EXPECT_TRUE(engine->scenes().LoadSceneFromJson(nlohmann::json::parse(kScene), "C", true));
    Frame();
    carousel = engine->scenes().FindComponent<EnhanceShow>()->carousel();
  }
  // Looks the index up on every call, so after a step it gives the new middle card.
  engine::SceneObject& Centre() { return carousel->items.at(carousel->centerIndex())->sceneObject(); }
  // A swipe from the middle card, its first movement `first`, then 30 px on the same way; frames to settle.
  int SwipeSteps(Vector2 first) {
    const int before = carousel->centerIndex();
    TouchDown(CentreOf(Centre()));
    TouchMove(first);
    TouchMove(first * 3);
    EXPECT_EQ(carousel->centerIndex(), before) << "steps only when the drag ends";
    TouchUp();
    // Gives the step time to finish, so the next swipe starts from a carousel at rest.
    Frames(30);
    // Adding 5 keeps the remainder from going negative: from 2 to 1 gives (1 - 2 + 5) % 5 = 4, and
    // the wrap from 4 to 0 gives 1.
    return (carousel->centerIndex() - before + 5) % 5;
  }
};

TEST_F(CarouselTest, FiveNumberedCardsTheMiddleOneLargestAndOnTop) {
  ASSERT_TRUE(carousel);
  ASSERT_EQ(carousel->items.size(), 5u);
  EXPECT_EQ(carousel->centerIndex(), 2);
  for (int i = 0; i < 5; ++i) {
    auto& item = *carousel->items[i];
    EXPECT_EQ(item.itemIndex, i);
    EXPECT_EQ(item.cardNumber(), i + 1);
    EXPECT_EQ(item.GetComponent<engine::Image>()->sprite.get(),
              engine::BuiltInResources::Current().LoadSprite("Texture/Card_" + std::to_string(i + 1)).get());
  }
  EXPECT_EQ(Centre().placement().localScale().x, 1);
  EXPECT_LT(carousel->items[1]->placement().localScale().x, 1);
  // The end cards stay readable: not specks.
  EXPECT_GE(carousel->items[0]->placement().localScale().x, 0.4f);
  EXPECT_GE(carousel->items[4]->placement().localScale().x, 0.4f);
  // Later siblings are drawn over earlier ones, so the middle card has to be the last child to lie
  // on top.
  EXPECT_EQ(Centre().parent()->children().back().get(), &Centre());
}

TEST_F(CarouselTest, SwipesStepTheCarouselOnceWhenTheyEnd) {
  struct Case {
    const char* what;
    Vector2 first;
    int steps;  // of the middle index, modulo 5: right brings the left neighbour (-1) in
  };
  // All four run on the same carousel, each from where the last one ended: the middle index goes
  // 2, 1, 2, 3, 4.
  for (const Case c : {Case{"right", {12, 1}, 4}, Case{"left", {-12, 1}, 1}, Case{"straight up", {0, 12}, 1},
                       Case{"straight down", {0, -12}, 1}}) {
    EXPECT_EQ(SwipeSteps(c.first), c.steps) << c.what;
  }
}

TEST_F(CarouselTest, ATapDoesNotStep) {
  TouchDown(CentreOf(Centre()));
  TouchUp();
  Frames(30);
  EXPECT_EQ(carousel->centerIndex(), 2);
}

TEST_F(CarouselTest, AnEvenNumberOfItemsIsRefused) {
  auto& other = Box("other", {100, 100}, {10, 10}).AddComponent<cardtable::CardCarousel>();
  // Two items leave no single middle card, which is what Initialise turns down with an error and a
  // false result.
  other.items.emplace_back(&Box("a", {0, 0}, {1, 1}).AddComponent<cardtable::CarouselItem>());
  other.items.emplace_back(&Box("b", {0, 0}, {1, 1}).AddComponent<cardtable::CarouselItem>());
  EXPECT_FALSE(other.Initialise());
  EXPECT_TRUE(Logged(engine::LogType::Error, "odd number of items"));
  // A step on the refused carousel must do no harm: the index still has to be a valid one for two
  // items.
  other.StepRight();
  EXPECT_EQ(other.centerIndex(), 1);
}

}  // namespace
