/*
 * Applies one change at a time to a settled row of cards and compares the cards' left edges and
 * the row's width one frame later. Every case builds its own engine and row, so no change carries
 * over into the next case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CardTableFixture.h"
#include "cardtable/CardRowLayout.h"

namespace {

using engine::Vector2;

// A row of three 40-wide cards, 10 apart after a padding of 5; each change must line the row up again
// in the next frame (a still row is left as it is between changes).
TEST(CardRowLayoutTest, EachChangeOfTheRowLinesItUpAgainInTheNextFrame) {
  struct Row {
    testing_support::CardTableFixture& f;
    engine::SceneObject& content;
    cardtable::CardRowLayout& layout;
    // Kept in order of creation, not sibling order. That is why moving the last card first expects
    // {55, 105, 5}: the third entry now stands at the left.
    std::vector<engine::SceneObject*> cards;
  };
  struct Case {
    const char* name;
    std::function<void(Row&)> change;
    std::vector<float> lefts;  // each active card's left edge in the row
    // Padding counts at both ends and spacing only between active cards: 5 + 3 * 40 + 2 * 10 + 5 =
    // 150, and with one card off 5 + 2 * 40 + 10 + 5 = 100.
    float width;               // the row's width
  } cases[] = {
      {"nothing", [](Row&) {}, {5, 55, 105}, 150},
      {"a card grows", [](Row& r) { r.cards[0]->GetComponent<engine::UIRect>()->set_sizeDelta({60, 60}); }, {5, 75, 125}, 170},
      {"a card is switched off", [](Row& r) { r.cards[1]->SetActive(false); }, {5, 55}, 100},
      {"a card is added", [](Row& r) {
         auto& card = r.content.CreateChild("card 3");
         card.AddComponent<engine::UIRect>().set_sizeDelta({40, 60});
         // Without this the new card would be laid out but its edge never measured.
         r.cards.push_back(&card);
       }, {5, 55, 105, 155}, 200},
      {"the last card moves first", [](Row& r) { r.cards[2]->SetSiblingIndex(0); }, {55, 105, 5}, 150},
      {"the spacing changes", [](Row& r) { r.layout.spacing = 20; }, {5, 65, 125}, 170},
      {"a card is moved by other code", [](Row& r) {
         r.cards[1]->GetComponent<engine::UIRect>()->set_anchoredPosition({500, 0});
       }, {5, 55, 105}, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::CardTableFixture f;
    auto& content = f.canvasObject.CreateChild("content");
    content.AddComponent<engine::UIRect>().set_sizeDelta({0, 60});
    auto& layout = content.AddComponent<cardtable::CardRowLayout>();
    layout.spacing = 10;
    layout.padding = 5;
    Row row{f, content, layout, {}};
    for (int i = 0; i < 3; ++i) {
      auto& card = content.CreateChild("card " + std::to_string(i));
      card.AddComponent<engine::UIRect>().set_sizeDelta({40, 60});
      row.cards.push_back(&card);
    }
    // Lets the row settle first, so that what the next frame shows comes from the change.
    f.Frames(2);
    c.change(row);
    f.Frame();
    std::vector<float> lefts;
    for (engine::SceneObject* card : row.cards) {
      if (!card->activeSelf()) continue;
      const auto* rect = card->GetComponent<engine::UIRect>();
      // anchoredPosition gives the pivot, so the part of the width left of it is taken off: a
      // 40-wide card with pivot 0.5 at x = 25 starts at 5.
      lefts.push_back(rect->anchoredPosition().x - rect->sizeDelta().x * rect->pivot().x);
    }
    EXPECT_EQ(lefts, c.lefts);
    EXPECT_EQ(content.GetComponent<engine::UIRect>()->sizeDelta().x, c.width);
  }
}

}  // namespace
