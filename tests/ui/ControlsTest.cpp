/*
 * Works the UI controls as a user would, with clicks and keys at screen positions, and checks
 * their state, events and layout. Boxes are placed by their centre with y growing upwards, so
 * expected positions follow from centre and size. Typed input and layout changes take effect on a
 * frame, so tests call Frame before reading results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "ui/VerticalList.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VirtualScrollList.h"
#include "ui/UiFixture.h"

using engine::KeyCode;

namespace {

// Inheriting from the UI fixture lets the tests call Box, Click, Press, Frame and input directly.
struct ControlsTest : testing::Test, testing_support::UiFixture {};

TEST_F(ControlsTest, AButtonClicksOnlyWhileItAndItsGroupsAllowIt) {
  auto& panel = Box("panel", {400, 300}, {300, 300});
  // Centred in its panel, the button also lies at (400, 300) on screen, where the clicks go.
  auto& object = Box(panel, "button", {0, 0}, {100, 100});
  auto& button = object.AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  Click({400, 300});
  EXPECT_EQ(clicks, 1);
  button.set_interactable(false);
  Click({400, 300});
  EXPECT_EQ(clicks, 1);
  button.set_interactable(true);
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  // The group sits on the parent panel while the button itself stays interactable, so the block
  // must come down through the hierarchy.
  group.interactable = false;
  Click({400, 300});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.currentState(), engine::Selectable::State::Disabled);
  group.interactable = true;
  // Press and release are split here so that the pressed state and tint can be read in between;
  // the click counts once the release has come.
  Press({400, 300});
  EXPECT_EQ(button.currentState(), engine::Selectable::State::Pressed);
  EXPECT_EQ(object.GetComponent<engine::Image>()->tint, button.colors.pressed);
  Release();
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AnInputFieldTakesTypedTextWhileSelectedAndEndsOnReturn) {
  auto& object = Box("field", {400, 300}, {300, 50});
  auto& labelObject = Box(object, "Text", {0, 0}, {300, 50}, false);
  auto& label = labelObject.AddComponent<engine::TextLabel>();
  auto& field = object.AddComponent<engine::InputField>();
  field.textComponent = &label;
  field.characterLimit = 4;
  std::vector<std::string> changes, ends;
  field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

  input().TypeText("ignored");
  Frame();
  EXPECT_EQ(field.text(), "") << "not selected yet";
  Click({400, 300});
  ASSERT_TRUE(field.isFocused());
  // The newline is dropped, which leaves two characters.
  input().TypeText("测a\n");
  Frame();
  // Both edits fall in the same frame: "a" is removed, then "bcdef" is added and cut. The limit
  // counts characters, not bytes; "测" alone takes three bytes in UTF-8.
  input().PressKey(KeyCode::Backspace);
  input().TypeText("bcdef");
  Frame();
  EXPECT_EQ(field.text(), "测bcd") << "control characters dropped, cut at four characters";
  EXPECT_EQ(label.text, "测bcd");
  input().PressKey(KeyCode::Return);
  Frame();
  EXPECT_FALSE(field.isFocused());
  // One change is reported per frame of editing, not per key, and none for the text typed before
  // the field was selected.
  EXPECT_EQ(changes, (std::vector<std::string>{"测a", "测bcd"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"测bcd"}));
}

TEST_F(ControlsTest, ADropdownOpensItsOptionsAndAChoiceSetsTheValue) {
  auto& object = Box("dropdown", {400, 500}, {200, 40});
  auto& caption = Box(object, "Label", {0, 0}, {200, 40}, false).AddComponent<engine::TextLabel>();
  auto& dropdown = object.AddComponent<engine::Dropdown>();
  dropdown.captionText = &caption;
  dropdown.AddOptions({"first", "second", "third"});
  std::vector<int> values;
  dropdown.onValueChanged.AddListener([&](int v) { values.push_back(v); });
  EXPECT_EQ(caption.text, "first");
  Click({400, 500});
  ASSERT_TRUE(dropdown.expanded());
  // From the centre at 500, 20 down reaches the control's lower edge, 40 more skips the first row,
  // and 20 more lands in the middle of the second, at y = 420.
  Click({400, 500 - 20 - 40 - 20});  // the second row below the control
  EXPECT_FALSE(dropdown.expanded());
  EXPECT_EQ(dropdown.value(), 1);
  EXPECT_EQ(caption.text, "second");
  dropdown.set_value(7);
  EXPECT_EQ(dropdown.value(), 2) << "clamped to the last option";
  // One event from the click and one from set_value, which reports the clamped 2 and not the 7
  // asked for.
  EXPECT_EQ(values, (std::vector<int>{1, 2}));

  // Escape, or a press elsewhere, closes the list without a choice.
  Click({400, 500});
  ASSERT_TRUE(dropdown.expanded());
  input().PressKey(engine::KeyCode::Escape);
  Frame();
  input().ReleaseKey(engine::KeyCode::Escape);
  Frame();
  EXPECT_FALSE(dropdown.expanded());
  Click({400, 500});
  ASSERT_TRUE(dropdown.expanded());
  Click({100, 100});
  EXPECT_FALSE(dropdown.expanded());
  EXPECT_EQ(values, (std::vector<int>{1, 2}));
}

// A source whose cell text is simply the row index, so a reused cell that was not refilled would
// show the wrong number. Cells passed to SetCell must carry a TextLabel.
struct Numbers : engine::ListDataSource {
  int count = 0;
  std::vector<int> filled;
  int GetItemCount() override { return count; }
  void SetCell(engine::SceneObject& cell, int index) override {
    cell.GetComponent<engine::TextLabel>()->text = std::to_string(index);
    filled.push_back(index);
  }
};

TEST_F(ControlsTest, AVirtualListKeepsOnlyTheCellsInViewAndReusesThem) {
  auto& viewObject = Box("list", {400, 300}, {200, 200});
  auto [view, content, list] = testing_support::MakeVerticalList(viewObject);
  list.cellSize = 50;
  list.makeCell = [](engine::SceneObject& parent) {
    auto& cell = parent.CreateChild("cell");
    cell.AddComponent<engine::UIRect>();
    cell.AddComponent<engine::TextLabel>();
    return &cell;
  };
  Numbers numbers;
  numbers.count = 1000;
  // The list is given a pointer, so the source has to stay alive through the frames below.
  list.dataSource = &numbers;
  list.ReloadData();
  Frame();
  // 1000 rows of 50 units each.
  EXPECT_EQ(content.sizeDelta().y, 50000);
  ASSERT_NE(list.CellAt(0), nullptr);
  EXPECT_EQ(list.CellAt(0)->GetComponent<engine::TextLabel>()->text, "0");
  EXPECT_EQ(list.CellAt(10), nullptr);
  int made = list.cellsMade();
  // A view 200 high shows four cells of 50, or five when the edges cut through cells; the bound
  // leaves room for one more.
  EXPECT_LE(made, 6);

  // The scroll range is 50000 - 200 = 49800, so half way puts the view's top at 24900. Row 500
  // starts at 25000, 100 further down and inside the view.
  view.set_verticalNormalizedPosition(0.5f);
  Frame();
  ASSERT_NE(list.CellAt(500), nullptr);
  EXPECT_EQ(list.CellAt(500)->GetComponent<engine::TextLabel>()->text, "500");
  EXPECT_EQ(list.CellAt(0), nullptr);
  EXPECT_LE(list.cellsMade(), made + 1) << "cells are reused, not made anew";
  auto* rect = list.CellAt(500)->GetComponent<engine::UIRect>();
  // The view covers y from 200 to 400; the test asks only that the cell overlaps it.
  EXPECT_TRUE(rect->WorldRect().y < 400 && rect->WorldRect().y + 50 > 200) << "the cell lies in the view";
}

TEST_F(ControlsTest, ASliderCarriesItsHandleToTheValue) {
  auto& bar = Box(canvasObject, "slider", {400, 300}, {400, 20}, false);
  auto& slider = bar.AddComponent<engine::Slider>();
  auto& area = bar.CreateChild(engine::Slider::kHandleArea);
  auto& areaRect = area.AddComponent<engine::UIRect>();
  // Anchors at both corners with no size delta stretch the handle area over the whole bar.
  areaRect.set_anchorMin({0, 0});
  areaRect.set_anchorMax({1, 1});
  areaRect.set_sizeDelta({0, 0});
  auto& handle = Box(area, "Handle", {0, 0}, {20, 20});
  slider.set_value(0.75f);
  Frame();
  // The bar runs from x = 200 to 600, so 0.75 puts the handle's centre at 500; half its 20 units
  // taken off gives 490, and likewise 290 for y.
  EXPECT_EQ(handle.GetComponent<engine::UIRect>()->WorldRect(), (engine::Rect{490, 290, 20, 20}));
}

}  // namespace
