/*
 * Keeps a line of UTF-8 text with a caret and an anchor, both byte offsets; the selection is what
 * lies between them. While the field is selected, each frame's keys are applied to a copy of the
 * text, which set_text then cuts to the limit, stores and reports if it changed. ShowText passes
 * the result to the label and must follow each change of text, caret or focus.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx. In "é" (C3 A9), A9 is one and C3 is not.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point boundary before or after byte offset `at`.
size_t Previous(const std::string& s, size_t at) {
  // In "aé" (3 bytes), going back from 3 skips the continuation byte at 2 and stops at 1.
  if (at == 0) return 0;
  --at;
  while (at > 0 && IsContinuation(s[at])) --at;
  return at;
}
size_t Next(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && IsContinuation(s[at])) ++at;
  return at;
}

// Control characters (new lines, tabs) do not belong in a one-line field.
std::string Printable(const std::string& typed) {
  std::string out;
  // The cast matters where char is signed: bytes of non-ASCII characters would be negative there
  // and be dropped.
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

}  // namespace

void InputField::OnCreate() {
  Selectable::OnCreate();
  ShowText();
}

// Counts lead bytes and cuts before the first one over the limit. With limit 2, "aéb" is cut at
// byte 3 and gives "aé".
std::string InputField::Limited(const std::string& value) const {
  if (characterLimit <= 0) return value;
  int count = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (IsContinuation(value[i])) continue;
    if (count++ == characterLimit) return value.substr(0, i);
  }
  return value;
}

void InputField::ShowText() {
  caret_ = std::min(caret_, text_.size());
  anchor_ = std::min(anchor_, text_.size());
  if (TextLabel* label = textComponent.get()) {
    label->text = text_;
    const bool focused = isFocused();
    label->caretIndex = focused ? caretPosition() : -1;
    label->selectionFrom = focused ? selectionStart() : 0;
    label->selectionTo = focused ? selectionEnd() : 0;
  }
  if (Graphic* hint = placeholder.get()) hint->set_enabled(text_.empty() && !isFocused());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Limited(value);
  caret_ = anchor_ = text_.size();
  ShowText();
}

// Compares after cutting, so text that only goes past the limit reports no change.
void InputField::set_text(const std::string& value) {
  std::string limited = Limited(value);
  if (limited == text_) return;
  SetTextWithoutNotify(limited);
  onValueChanged.Invoke(text_);
}

void InputField::OnSelect(EventRecord& e) {
  Selectable::OnSelect(e);
  caret_ = anchor_ = text_.size();
  ShowText();
}

// Any loss of the selection ends the edit, and onEndEdit is sent even if the text is the same.
void InputField::OnDeselect(EventRecord& e) {
  Selectable::OnDeselect(e);
  ShowText();
  onEndEdit.Invoke(text_);
}

// With caret and anchor equal this is a plain insertion. Both must lie within `edited`.
void InputField::ReplaceSelection(std::string& edited, const std::string& with) {
  const size_t from = std::min(caret_, anchor_), to = std::max(caret_, anchor_);
  edited.replace(from, to - from, with);
  caret_ = anchor_ = from + with.size();
}

void InputField::Edit(std::string& edited) {
  const Input& input = Engine::Current().input();
  const bool control = input.GetKey(KeyCode::LeftControl) || input.GetKey(KeyCode::RightControl);
  const bool shift = input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift);
  const bool selection = caret_ != anchor_;
  auto moveTo = [&](size_t at) {
    caret_ = at;
    if (!shift) anchor_ = at;
  };
  if (control && input.GetKeyDown(KeyCode::A)) {
    anchor_ = 0;
    caret_ = edited.size();
  }
  if (control && (input.GetKeyDown(KeyCode::C) || input.GetKeyDown(KeyCode::X)) && selection) {
    const size_t from = std::min(caret_, anchor_);
    Engine::Current().input().SetClipboardText(edited.substr(from, std::max(caret_, anchor_) - from));
    if (input.GetKeyDown(KeyCode::X)) ReplaceSelection(edited, "");
  }
  if (control && input.GetKeyDown(KeyCode::V)) ReplaceSelection(edited, Printable(input.clipboardText()));
  // Without Shift, an arrow collapses a selection to its edge: for bytes 2 to 5, Left goes to 2
  // and Right to 5.
  if (input.GetKeyDown(KeyCode::LeftArrow))
    moveTo(selection && !shift ? std::min(caret_, anchor_) : Previous(edited, caret_));
  if (input.GetKeyDown(KeyCode::RightArrow))
    moveTo(selection && !shift ? std::max(caret_, anchor_) : Next(edited, caret_));
  if (input.GetKeyDown(KeyCode::Home)) moveTo(0);
  if (input.GetKeyDown(KeyCode::End)) moveTo(edited.size());
  if (input.GetKeyDown(KeyCode::Backspace)) {
    // Selects the one character before the caret, so the same replacement removes it.
    if (caret_ == anchor_) anchor_ = Previous(edited, caret_);
    ReplaceSelection(edited, "");
  }
  if (input.GetKeyDown(KeyCode::Delete)) {
    if (caret_ == anchor_) anchor_ = Next(edited, caret_);
    ReplaceSelection(edited, "");
  }
  if (!control)
    if (std::string typed = Printable(input.inputString()); !typed.empty()) ReplaceSelection(edited, typed);
}

void InputField::OnUpdateSelected(EventRecord&) {
  if (!IsInteractable()) return;
  const Input& input = Engine::Current().input();
  std::string edited = text_;
  Edit(edited);
  // set_text moves the caret to the end when the text changes, so the edited position is put back
  // afterwards.
  const size_t caret = caret_, anchor = anchor_;
  set_text(edited);  // reports a change; the limit may cut the text, ShowText keeps the caret within it
  caret_ = caret;
  anchor_ = anchor;
  ShowText();
  // Escape does not restore the old text, which is already replaced. The selection is checked
  // again because a change handler may have moved it.
  bool submit = input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter);
  if (submit || input.GetKeyDown(KeyCode::Escape))
    if (auto* system = EventSystem::current(); system && system->currentSelectedObject() == &sceneObject())
      system->SetSelectedObject(nullptr);  // deselecting ends the edit
}

}  // namespace engine
