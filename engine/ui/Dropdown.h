#pragma once
#include <string>
#include <vector>

#include "engine/core/EngineObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIAction.h"

namespace engine {

class TextLabel;

// A drop-down list: shows the chosen option's text in `captionText`; a click opens a list of the
// options below it (drawn above everything), and choosing one sets the value and closes the list;
// Escape or a press anywhere else closes it without a choice.
class Dropdown : public Selectable, public PointerClickHandler {
 public:
  struct OptionData {
    std::string text;
  };

  ObjectRef<TextLabel> captionText;
  std::vector<OptionData> options;
  UIAction<int> onValueChanged;

  // -1 (nothing chosen) up to the last option's index.
  int value() const { return value_; }
  // Clamps into that range; reports a change.
  void set_value(int value);
  void SetValueWithoutNotify(int value);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();
  void Show();
  void Hide();
  bool expanded() const { return static_cast<bool>(list_); }

  void OnPointerClick(PointerEvent& e) override;

  template <class B>
  static void Describe(B& b) {
    Selectable::Describe(b);
    b.Field("captionText", &Dropdown::captionText);
  }

 protected:
  void OnCreate() override;
  void OnDisable() override;
  // While open: Escape, or a press outside the control and its list, closes the list.
  void OnFrame() override;

 private:
  int Clamp(int value) const;

  int value_ = 0;
  ObjectRef<SceneObject> list_;
};

}  // namespace engine
