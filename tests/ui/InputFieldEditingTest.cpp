// An input field edited by keyboard: caret moves, selection, deletion both ways, the clipboard,
// and the caret and selection shown on its label while it has the focus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "ui/UiFixture.h"

using engine::KeyCode;

namespace {

// Members are built in the order written: the box must exist before the label is placed in it and
// the field is added to it.
struct InputFieldEditingTest : testing::Test, testing_support::UiFixture {
  engine::SceneObject& object = Box("field", {400, 300}, {300, 50});
  engine::TextLabel& label = Box(object, "Text", {0, 0}, {300, 50}, false).AddComponent<engine::TextLabel>();
  engine::InputField& field = object.AddComponent<engine::InputField>();

  // Gives the field its focus with a click at its centre, as the keys in the tests depend on it.
  // Press and release each get a frame, and the first frame comes before the click so that the new
  // objects have been through one.
  InputFieldEditingTest() {
    field.textComponent = &label;
    Frame();
    input().MoveMouse({400, 300});
    input().PressMouse(0);
    Frame();
    input().ReleaseMouse(0);
    Frame();
  }
  // One key press (with modifiers held) as a frame of its own.
  void Key(KeyCode key, std::vector<KeyCode> held = {}) {
    // Modifiers go down before the key, so they are already held when the key's press is seen.
    for (KeyCode h : held) input().PressKey(h);
    input().PressKey(key);
    Frame();
    // The release gets a frame of its own, so the same key can be pressed anew by the next call,
    // as in two shift+left in a row.
    input().ReleaseKey(key);
    for (KeyCode h : held) input().ReleaseKey(h);
    Frame();
  }
  void Type(const std::string& text) {
    // The input hands out typed text for one frame only, so the frame must follow at once.
    input().TypeText(text);
    Frame();
  }
};

TEST_F(InputFieldEditingTest, TheEditingKeysMoveTheCaretSelectDeleteAndUseTheClipboard) {
  const KeyCode shift = KeyCode::LeftShift, control = KeyCode::LeftControl;
  // Carets count characters, not bytes. For "a测b" the caret goes from 3 to 2 with the left arrow,
  // and backspace removes 测, three bytes in UTF-8, leaving "ab" and caret 1. With "abcd", two
  // shift+left select "cd", which X replaces: "abX", caret 3. In the copy case End drops the
  // selection first, so the paste appends instead of replacing: "abab", caret 4.
  struct Case {
    const char* what;
    std::function<void(InputFieldEditingTest&)> keys;
    std::string text;
    int caret;
  } cases[] = {
      {"typing puts text at the end", [](auto& t) { t.Type("abc"); }, "abc", 3},
      {"left and typing inserts before the last character",
       [](auto& t) { t.Type("abc"), t.Key(KeyCode::LeftArrow), t.Type("X"); }, "abXc", 3},
      {"home and typing inserts at the start", [](auto& t) { t.Type("abc"), t.Key(KeyCode::Home), t.Type("X"); },
       "Xabc", 1},
      {"delete removes the character after the caret",
       [](auto& t) { t.Type("abc"), t.Key(KeyCode::Home), t.Key(KeyCode::Delete); }, "bc", 0},
      {"backspace removes a whole character before the caret",
       [](auto& t) { t.Type("a测b"), t.Key(KeyCode::LeftArrow), t.Key(KeyCode::Backspace); }, "ab", 1},
      {"shift+left selects, typing replaces the selection",
       [shift](auto& t) { t.Type("abcd"), t.Key(KeyCode::LeftArrow, {shift}), t.Key(KeyCode::LeftArrow, {shift}),
                          t.Type("X"); },
       "abX", 3},
      {"ctrl+a selects all, delete empties", [control](auto& t) { t.Type("abc"), t.Key(KeyCode::A, {control}),
                                                                  t.Key(KeyCode::Delete); },
       "", 0},
      {"ctrl+a, ctrl+c, end, ctrl+v doubles the text",
       [control](auto& t) { t.Type("ab"), t.Key(KeyCode::A, {control}), t.Key(KeyCode::C, {control}),
                            t.Key(KeyCode::End), t.Key(KeyCode::V, {control}); },
       "abab", 4},
      {"home, shift+end, ctrl+x cuts all, ctrl+v pastes it back twice",
       [shift, control](auto& t) { t.Type("ab"), t.Key(KeyCode::Home), t.Key(KeyCode::End, {shift}),
                                   t.Key(KeyCode::X, {control}), t.Key(KeyCode::V, {control}),
                                   t.Key(KeyCode::V, {control}); },
       "abab", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one focused field, so the text is emptied between them. Cases that paste
    // copy or cut their own text first and don't rely on an earlier clipboard.
    field.SetTextWithoutNotify("");
    c.keys(*this);
    EXPECT_EQ(field.text(), c.text);
    EXPECT_EQ(field.caretPosition(), c.caret);
    EXPECT_EQ(label.caretIndex, c.caret) << "the label shows the caret";
  }
}

TEST_F(InputFieldEditingTest, TheLabelShowsTheSelectionWhileFocusedAndNothingAfter) {
  Type("abcd");
  Key(KeyCode::Home);
  // The caret starts at 0 and each shift+right takes in one more character, so the selection
  // becomes 0 to 2, the end not included.
  Key(KeyCode::RightArrow, {KeyCode::LeftShift});
  Key(KeyCode::RightArrow, {KeyCode::LeftShift});
  EXPECT_EQ(label.selectionFrom, 0);
  EXPECT_EQ(label.selectionTo, 2);
  Key(KeyCode::Escape);
  EXPECT_FALSE(field.isFocused());
  // -1 stands for no caret, and a selection that ends at 0 is empty.
  EXPECT_EQ(label.caretIndex, -1);
  EXPECT_EQ(label.selectionTo, 0);
  EXPECT_EQ(field.text(), "abcd") << "Escape keeps the text";
}

}  // namespace
