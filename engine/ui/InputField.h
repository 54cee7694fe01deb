#pragma once
#include <string>

#include "engine/core/EngineObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"

namespace engine {

class Graphic;
class TextLabel;

// A one-line text input. Pressing it selects it and it takes typed text (the engine input's text of
// each frame) while selected; Backspace removes the last character, Return ends the edit and gives up
// the selection, and so does Escape. `textComponent` shows the text, `placeholder` shows while it is empty.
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

  std::string text_;
};

}  // namespace engine
