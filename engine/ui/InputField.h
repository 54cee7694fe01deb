#pragma once
#include <algorithm>
#include <string>

#include "engine/core/EngineObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"

namespace engine {

class Graphic;
class TextLabel;

// A one-line text input. Pressing it selects it (the focus) and it takes typed text (the engine
// input's text of each frame) at its caret while selected, replacing the selection. Left and Right
// move the caret by a character, Home and End to the ends (with Shift they extend the selection);
// Backspace and Delete remove the selection or the character before or after the caret; Ctrl+A
// selects all, Ctrl+C copies, Ctrl+X cuts and Ctrl+V pastes (the input's clipboard). Return ends
// the edit and gives up the selection, and so does Escape. `textComponent` shows the text, with the
// caret and the selection while focused; `placeholder` shows while it is empty.
class InputField : public Selectable, public UpdateSelectedHandler {
 public:
  ObjectRef<TextLabel> textComponent;
  ObjectRef<Graphic> placeholder;
  int characterLimit = 0;  // characters (code points); 0: no limit
  UIAction<const std::string&> onValueChanged;
  UIAction<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit) and reports the change.
  void set_text(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return hasSelection(); }
  // The caret's byte offset and the selected bytes [selectionStart, selectionEnd).
  int caretPosition() const { return static_cast<int>(caret_); }
  int selectionStart() const { return static_cast<int>(std::min(caret_, anchor_)); }
  int selectionEnd() const { return static_cast<int>(std::max(caret_, anchor_)); }

  void OnSelect(EventRecord& e) override;
  void OnDeselect(EventRecord& e) override;
  void OnUpdateSelected(EventRecord& e) override;

  template <class B>
  static void Describe(B& b) {
    Selectable::Describe(b);
    b.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("text", &InputField::text_);
  }

 protected:
  void OnCreate() override;

 private:
  std::string Limited(const std::string& value) const;
  void ShowText();
  // Applies this frame's editing keys to `edited`, moving the caret and the selection.
  void Edit(std::string& edited);
  void ReplaceSelection(std::string& edited, const std::string& with);

  std::string text_;
  size_t caret_ = 0, anchor_ = 0;  // byte offsets, on code point boundaries
};

}  // namespace engine
