#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "common/ComponentSingleton.h"

namespace Vesper {

// The GM command console. While the module has switched it on (`enable`), a button in the bottom-right
// corner of the screen (or F12) opens a text field; pressing the button again (or F12) closes it and
// hands the typed command to the module's static "SendGM" through Main; so does Enter in the field,
// which has the keyboard as soon as it opens. The command stays in the field and has no length limit.
class GM : public ComponentSingleton<GM> {
 public:
  static constexpr std::string_view kObjectName = "GM";

  bool enable = false;

  bool fieldOpen() const { return gmVisible; }
  const std::string& command() const { return gmCode; }
  const std::string& buttonLabel() const { return gmTxt; }

 protected:
  void OnFrame() override;
  void OnImmediateGui() override;

 private:
  // A GUI style of our own: the look of the GUI's widget with a font size.
  struct GuiStyle {
    float fontSize = 0;
  };

  void Open();
  void SendGM();
  bool DrawButton(float screenWidth, float screenHeight);
  void DrawField(float screenWidth, float screenHeight);

  bool gmVisible = false;
  bool focusField_ = false;  // give the field the keyboard in its next GUI pass
  std::string gmCode;
  std::string gmTxt = "GM";
  std::optional<GuiStyle> button;
  std::optional<GuiStyle> inputField;
};

}  // namespace Vesper
