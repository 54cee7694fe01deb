#include "launch/GM.h"

#include <imgui.h>
#include <imgui_internal.h>


#include "engine/core/Engine.h"
#include "launch/Main.h"

namespace Vesper {
namespace {

constexpr float kFontSize = 35;
constexpr float kButtonWidth = 120, kButtonHeight = 60;
constexpr float kFieldWidth = 400, kFieldGap = 30;
constexpr ImGuiWindowFlags kBareWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// GUI calls are only valid between the GUI's frame begin and end.
bool InGuiFrame() {
  ImGuiContext* context = ImGui::GetCurrentContext();
  return context && context->WithinFrameScope;
}

// Starts a borderless window at a place and size (GUI coordinates: origin top left, y down) with text
// of `fontSize` pixels.
void BeginBareWindow(const char* id, ImVec2 at, ImVec2 size, float fontSize) {
  ImGui::SetNextWindowPos(at);
  ImGui::SetNextWindowSize(size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin(id, nullptr, kBareWindow);
  ImGui::SetWindowFontScale(fontSize / ImGui::GetFont()->FontSize);
}

void EndBareWindow() {
  ImGui::End();
  ImGui::PopStyleVar(2);
}

}  // namespace

void GM::OnImmediateGui() {
  if (!InGuiFrame()) return;
  if (!button) button = GuiStyle{kFontSize};
  if (!inputField) inputField = GuiStyle{kFontSize};
  if (!enable) return;
  const auto& screen = engine::Engine::Current().screen();
  const float width = static_cast<float>(screen.width), height = static_cast<float>(screen.height);
  if (DrawButton(width, height)) {
    if (gmVisible) {
      SendGM();
      return;
    }
    Open();
  }
  if (!gmVisible) return;
  DrawField(width, height);
}

bool GM::DrawButton(float width, float height) {
  BeginBareWindow("##GM button", ImVec2(width - kButtonWidth, height - kButtonHeight),
                  ImVec2(kButtonWidth, kButtonHeight), button->fontSize);
  bool pressed = ImGui::Button((gmTxt + "##GM").c_str(), ImVec2(kButtonWidth, kButtonHeight));
  EndBareWindow();
  return pressed;
}

namespace {

// Grows the command string as the field's text grows: a command has no length limit.
int ResizeCommand(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

}  // namespace

void GM::DrawField(float width, float height) {
  BeginBareWindow("##GM field", ImVec2(width - kButtonWidth - kFieldGap - kFieldWidth, height - kButtonHeight),
                  ImVec2(kFieldWidth, kButtonHeight), inputField->fontSize);
  // Frame padding that makes the field as high as the button.
  float padY = (kButtonHeight - ImGui::GetFontSize()) * 0.5f;
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, padY > 0 ? padY : 0));
  ImGui::SetNextItemWidth(kFieldWidth);
  // The field takes the keyboard when it opens, so the command can be typed at once.
  if (focusField_) {
    ImGui::SetKeyboardFocusHere();
    focusField_ = false;
  }
  // The string's own buffer, grown by the callback; the terminating zero lies one past its size.
  bool entered = ImGui::InputText("##GM command", gmCode.data(), gmCode.size() + 1,
                                  ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_EnterReturnsTrue,
                                  &ResizeCommand, &gmCode);
  ImGui::PopStyleVar();
  EndBareWindow();
  if (entered) SendGM();  // Enter sends, as the button does
}

void GM::OnFrame() {
  if (!enable || !engine::Engine::Current().input().GetKeyDown(engine::KeyCode::F12)) return;
  if (gmVisible)
    SendGM();
  else
    Open();
}

void GM::Open() {
  gmVisible = true;
  focusField_ = true;
  gmTxt = "确定";
}

void GM::SendGM() {
  gmVisible = false;
  gmTxt = "GM";
  if (gmCode.empty()) return;
  Main* main = engine::Engine::Current().scenes().FindComponent<Main>(true);
  if (!main) {
    engine::log::Warning("GM: no Main in the scenes; \"" + gmCode + "\" is not sent");
    return;
  }
  dotnet::ScriptValue command = gmCode;
  main->InvokeMethod("SendGM", std::span<const dotnet::ScriptValue>(&command, 1));
}

}  // namespace Vesper
