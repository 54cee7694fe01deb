#pragma once
#include <imgui.h>

#include <memory>
#include <string>

namespace engine {
class ImmediateGui;
}
namespace versioning {
class Dialog;
class Dialogs;
}  // namespace versioning

namespace vesper_app {

// Puts the update dialogs on screen: the dialog on show (the oldest open one) becomes a modal GUI
// window, centred, with its title, its content and its two buttons; pressing a button closes the
// dialog with that answer. `dialogs` is read every frame and must outlive the presenter.
class ImmediateDialogPresenter {
 public:
  ImmediateDialogPresenter(engine::ImmediateGui& gui, versioning::Dialogs& dialogs);
  ~ImmediateDialogPresenter();
  ImmediateDialogPresenter(const ImmediateDialogPresenter&) = delete;
  ImmediateDialogPresenter& operator=(const ImmediateDialogPresenter&) = delete;

  // A button's place in the last GUI frame, in GUI pixels (origin top left); empty when not drawn.
  struct ButtonArea {
    ImVec2 min{}, max{};
    bool drawn = false;
    ImVec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  };
  const ButtonArea& confirmButton() const { return confirm_; }
  const ButtonArea& cancelButton() const { return cancel_; }
  const std::shared_ptr<versioning::Dialog>& shown() const { return shown_; }

 private:
  void Draw();
  void Show(std::shared_ptr<versioning::Dialog> dialog);
  static ButtonArea LastItem();

  engine::ImmediateGui& gui_;
  versioning::Dialogs& dialogs_;
  std::shared_ptr<versioning::Dialog> shown_;
  std::string popupId_;
  long long serial_ = 0;
  ButtonArea confirm_, cancel_;
  ImVec2 loggedAt_{-1, -1};  // where the shown dialog's confirm button was logged (again when it moves)
  int subscription_ = 0;
};

}  // namespace vesper_app
