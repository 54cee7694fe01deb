/*
 * Runs the dialog presenter in a GUI fixture and checks how clicks and keys become a dialog's
 * answer. A dialog goes from Dialogs::Show to the presenter, which draws it while Frames runs and
 * reports where its buttons landed; a click at that place comes back through the callback into
 * answers. Frames must therefore run before a button's area is used, and again after input before
 * its effect is checked.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <vector>

#include "app/ImmediateDialogPresenter.h"
#include "gui/GuiFixture.h"
#include "versioning/dialog/Dialogs.h"

using vesper_app::ImmediateDialogPresenter;

namespace {

struct PresenterFixture : testing_support::GuiFixture {
  versioning::Dialogs dialogs;
  // Built from dialogs, so it must stay declared after it: members are initialised in declaration
  // order.
  std::unique_ptr<ImmediateDialogPresenter> presenter = std::make_unique<ImmediateDialogPresenter>(*gui, dialogs);
  std::vector<bool> answers;

  std::shared_ptr<versioning::Dialog> ShowRetry() {
    return dialogs.Show("提 示", "更新版本信息失败，请检测网络链接后重试。", "重 试", "跳 过",
                        [this](bool confirmed) { answers.push_back(confirmed); });
  }
  // A failed ASSERT_TRUE leaves just this helper, not the calling test, so the test's later checks
  // still run.
  void Press(const ImmediateDialogPresenter::ButtonArea& button) {
    ASSERT_TRUE(button.drawn);
    gui->input().Click(button.center().x, button.center().y);
    Frames(2);
  }
  // Implicit destruction would take answers first, as the last member; the reset ends the
  // presenter while answers, dialogs and the base's gui still exist.
  ~PresenterFixture() { presenter.reset(); }
};

TEST(ImmediateDialogPresenterTest, EachButtonClosesTheDialogWithItsAnswer) {
  for (bool confirm : {true, false}) {
    PresenterFixture f;
    auto dialog = f.ShowRetry();
    f.Frames(3);
    ASSERT_EQ(f.presenter->shown(), dialog);
    const auto& confirmButton = f.presenter->confirmButton();
    const auto& cancelButton = f.presenter->cancelButton();
    ASSERT_TRUE(confirmButton.drawn && cancelButton.drawn);
    EXPECT_LT(confirmButton.max.x, cancelButton.min.x) << "confirm on the left";
    // Centred on the 1920 x 1080 screen.
    EXPECT_NEAR((confirmButton.min.x + cancelButton.max.x) / 2, 960, 2);
    EXPECT_FALSE(dialog->isDone());

    f.Press(confirm ? confirmButton : cancelButton);
    EXPECT_TRUE(dialog->isDone());
    EXPECT_EQ(dialog->result(), confirm);
    // Comparing the whole vector also proves that the callback ran exactly once.
    EXPECT_EQ(f.answers, std::vector<bool>{confirm});
    f.Frames(2);
    EXPECT_EQ(f.presenter->shown(), nullptr);
    EXPECT_FALSE(f.presenter->confirmButton().drawn);
  }
}

// Enter confirms, as the confirm button does; Escape answers nothing (a cancel may quit the app).
TEST(ImmediateDialogPresenterTest, EnterConfirmsAndEscapeAnswersNothing) {
  PresenterFixture f;
  auto dialog = f.ShowRetry();
  f.Frames(3);
  // Escape must go first: Enter finishes the dialog, after which an ignored Escape would prove
  // nothing.
  for (engine::GuiKey key : {engine::GuiKey::Escape, engine::GuiKey::Enter}) {
    f.gui->input().PressKey(key);
    f.Frames(1);
    f.gui->input().ReleaseKey(key);
    f.Frames(2);
    if (key == engine::GuiKey::Escape) EXPECT_FALSE(dialog->isDone()) << "Escape";
  }
  ASSERT_TRUE(dialog->isDone());
  EXPECT_EQ(f.answers, std::vector<bool>{true});
}

TEST(ImmediateDialogPresenterTest, ClicksBesideTheButtonsAnswerNothing) {
  PresenterFixture f;
  auto dialog = f.ShowRetry();
  f.Frames(3);
  f.gui->input().Click(20, 20);  // on the dimmed screen behind the modal window
  f.Frames(3);
  EXPECT_FALSE(dialog->isDone());
  EXPECT_TRUE(f.presenter->confirmButton().drawn);
}

TEST(ImmediateDialogPresenterTest, DialogsShowOneAfterAnotherOldestFirst) {
  PresenterFixture f;
  auto first = f.ShowRetry();
  auto second = f.dialogs.Show("提 示", "发现更新(4.77 MB)，是否下载？", "下 载", "跳 过");
  f.Frames(3);
  EXPECT_EQ(f.presenter->shown(), first);
  f.Press(f.presenter->cancelButton());
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  // The second dialog needs frames of its own, since Press requires a button that has been drawn.
  f.Frames(3);
  EXPECT_EQ(f.presenter->shown(), second);
  f.Press(f.presenter->confirmButton());
  EXPECT_TRUE(second->isDone());
  EXPECT_TRUE(second->result());
}

// A GUI window behind the dialogs: its button must work again once no dialog is left.
class BackPanel : public engine::Component {
 public:
  int pressed = 0;
  ImVec2 center{};
  void OnImmediateGui() override {
    ImGui::SetNextWindowPos(ImVec2(40, 40));
    ImGui::Begin("back", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (ImGui::Button("GM")) ++pressed;
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    // Measured from the drawn item, because title bar and padding shift the button away from the
    // window's 40, 40. It stays 0, 0 until a frame has run.
    center = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    ImGui::End();
  }
};

TEST(ImmediateDialogPresenterTest, ADialogDismissedElsewhereStopsBlockingOtherWindows) {
  PresenterFixture f;
  auto& panel = f.scene().CreateObject("panel").AddComponent<BackPanel>();
  f.ShowRetry();
  f.Frames(3);
  f.gui->input().Click(panel.center.x, panel.center.y);
  f.Frames(3);
  EXPECT_EQ(panel.pressed, 0) << "the modal dialog blocks the window behind it";

  f.dialogs.CloseAll();  // shutdown: no answer
  f.Frames(2);
  EXPECT_TRUE(f.answers.empty());
  // The same point as the blocked click, so the dialog's absence is what makes the difference.
  f.gui->input().Click(panel.center.x, panel.center.y);
  f.Frames(3);
  EXPECT_EQ(panel.pressed, 1);
}

}  // namespace
