#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void PopCodePoint(std::string& s) {
  while (!s.empty() && IsContinuation(s.back())) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// Control characters (new lines, tabs) do not belong in a one-line field.
std::string Printable(const std::string& typed) {
  std::string out;
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return out;
}

}  // namespace

void InputField::OnCreate() {
  Selectable::OnCreate();
  ShowText();
}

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
  if (TextLabel* label = textComponent.get()) label->text = text_;
  if (Graphic* hint = placeholder.get()) hint->set_enabled(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Limited(value);
  ShowText();
}

void InputField::set_text(const std::string& value) {
  std::string limited = Limited(value);
  if (limited == text_) return;
  SetTextWithoutNotify(limited);
  onValueChanged.Invoke(text_);
}

void InputField::OnSelect(EventRecord& e) { Selectable::OnSelect(e); }

void InputField::OnDeselect(EventRecord& e) {
  Selectable::OnDeselect(e);
  onEndEdit.Invoke(text_);
}

void InputField::OnUpdateSelected(EventRecord&) {
  if (!IsInteractable()) return;
  const Input& input = Engine::Current().input();
  std::string edited = text_;
  if (input.GetKeyDown(KeyCode::Backspace)) PopCodePoint(edited);
  edited += Printable(input.inputString());
  set_text(edited);
  bool submit = input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter);
  if (submit || input.GetKeyDown(KeyCode::Escape))
    if (auto* system = EventSystem::current(); system && system->currentSelectedObject() == &sceneObject())
      system->SetSelectedObject(nullptr);  // deselecting ends the edit
}

}  // namespace engine
