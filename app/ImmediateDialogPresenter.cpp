#include "app/ImmediateDialogPresenter.h"

#include <algorithm>
#include <optional>

#include "engine/core/EngineLog.h"
#include "engine/gui/ImmediateGui.h"
#include "versioning/dialog/Dialog.h"
#include "versioning/dialog/Dialogs.h"

namespace vesper_app {
namespace {
constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
}

ImmediateDialogPresenter::ImmediateDialogPresenter(engine::ImmediateGui& gui, versioning::Dialogs& dialogs)
    : gui_(gui), dialogs_(dialogs) {
  // Drawn last in the frame, above every other GUI window.
  subscription_ = gui_.frameEnding().Subscribe([this] { Draw(); });
}

ImmediateDialogPresenter::~ImmediateDialogPresenter() { gui_.frameEnding().Unsubscribe(subscription_); }

ImmediateDialogPresenter::ButtonArea ImmediateDialogPresenter::LastItem() {
  return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), true};
}

void ImmediateDialogPresenter::Show(std::shared_ptr<versioning::Dialog> dialog) {
  shown_ = std::move(dialog);
  if (!shown_) return;
  // A new id per dialog: two dialogs in a row with the same title are two popups.
  popupId_ = shown_->title() + "###vesper-dialog-" + std::to_string(++serial_);
  loggedAt_ = ImVec2(-1, -1);
  gui_.RequireGlyphs(shown_->title() + shown_->content() + shown_->confirmCaption() + shown_->cancelCaption());
}

void ImmediateDialogPresenter::Draw() {
  confirm_ = cancel_ = {};
  std::shared_ptr<versioning::Dialog> current = dialogs_.current();
  if (current != shown_) Show(current);
  if (!shown_) return;
  if (!ImGui::IsPopupOpen(popupId_.c_str())) ImGui::OpenPopup(popupId_.c_str());

  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float fontSize = ImGui::GetFontSize();
  const float width = std::min(display.x * 0.92f, std::max(display.x * 0.5f, fontSize * 16));
  ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Always);  // height fits the content
  ImGui::PushStyleVar(ImGuiStyleVar_WindowTitleAlign, ImVec2(0.5f, 0.5f));
  std::optional<bool> answer;
  if (ImGui::BeginPopupModal(popupId_.c_str(), nullptr, kDialogFlags)) {
    ImGui::Dummy(ImVec2(0, fontSize * 0.5f));
    ImGui::TextWrapped("%s", shown_->content().c_str());
    ImGui::Dummy(ImVec2(0, fontSize * 0.5f));
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 buttonSize((ImGui::GetContentRegionAvail().x - spacing) * 0.5f, fontSize * 1.8f);
    ImGui::PushID("confirm");
    if (ImGui::Button(shown_->confirmCaption().c_str(), buttonSize)) answer = true;
    confirm_ = LastItem();
    ImGui::PopID();
    ImGui::SameLine();
    ImGui::PushID("cancel");
    if (ImGui::Button(shown_->cancelCaption().c_str(), buttonSize)) answer = false;
    cancel_ = LastItem();
    ImGui::PopID();
    if (const ImVec2 at = confirm_.center(); at.x != loggedAt_.x || at.y != loggedAt_.y) {
      // For scripted window runs and bug reports: what is asked and where its buttons are (again once
      // the window has found its place).
      loggedAt_ = at;
      const ImVec2 other = cancel_.center();
      engine::log::Info("Dialog shown: " + shown_->content() + " (confirm at " + std::to_string(int(at.x)) + "," +
                        std::to_string(int(at.y)) + ", cancel at " + std::to_string(int(other.x)) + "," +
                        std::to_string(int(other.y)) + ")");
    }
    // Enter confirms, as the left button does; Escape answers nothing (a cancel may quit the app).
    if (!answer && (ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeyPadEnter, false)))
      answer = true;
    if (answer) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  ImGui::PopStyleVar();
  if (answer) {
    // Closing may open the next dialog at once (a retry that fails again); that one shows next frame.
    auto dialog = std::move(shown_);
    shown_.reset();
    dialog->Close(*answer);
  }
}

}  // namespace vesper_app
