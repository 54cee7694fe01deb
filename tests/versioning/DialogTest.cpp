/*
 * Tests the dialog queue and the two presenters that answer its dialogs. Dialogs::Show opens a
 * dialog, tells the presenters and returns a shared handle; Close on that handle stores the
 * result, runs the callback and takes the dialog off the queue. One presenter answers by itself
 * through a deferred call, the other asks on a text stream, so both run here without a window.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "support/PrintedName.h"
#include "versioning/dialog/DialogPresenters.h"
#include "versioning/dialog/Dialogs.h"

using versioning::Dialog;
using versioning::Dialogs;

TEST(DialogTest, CloseGivesTheResultAndCallsTheCallbackOnce) {
  Dialogs dialogs;
  std::vector<bool> answers;
  auto dialog = dialogs.Show("提 示", "content", "重 试", "跳 过", [&](bool ok) { answers.push_back(ok); });
  EXPECT_FALSE(dialog->IsDone());
  EXPECT_EQ(dialogs.current(), dialog);
  dialog->Close(true);
  // The first answer stands: this second Close changes neither the result nor the list of answers.
  dialog->Close(false);
  EXPECT_TRUE(dialog->IsDone());
  EXPECT_TRUE(dialog->result());
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(dialogs.current(), nullptr);
}

TEST(DialogTest, TheOldestOpenDialogIsOnShowAndPresentersHearOfEachOne) {
  Dialogs dialogs;
  std::vector<std::string> presented;
  dialogs.AddPresenter([&](const std::shared_ptr<Dialog>& d) { presented.push_back(d->title()); });
  auto first = dialogs.Show("one", "", "ok", "cancel");
  auto second = dialogs.Show("two", "", "ok", "cancel");
  // The presenter hears of "two" at once, although "one" is still the current dialog.
  EXPECT_EQ(presented, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(dialogs.current(), first);
  first->Close(false);
  EXPECT_EQ(dialogs.current(), second);
}

TEST(DialogTest, CloseAllDismissesWithoutAnswering) {
  Dialogs dialogs;
  bool called = false;
  auto dialog = dialogs.Show("t", "c", "ok", "cancel", [&](bool) { called = true; });
  dialogs.CloseAll();
  EXPECT_TRUE(dialog->IsDone());
  // A dismissed dialog is done and reads as not confirmed, but its callback never runs.
  EXPECT_FALSE(dialog->result());
  EXPECT_FALSE(called);
  EXPECT_TRUE(dialogs.open().empty());
}

TEST(DialogPresenterTest, TheAnswerPresenterAnswersEachDialogWhenTheDeferredCallRuns) {
  Dialogs dialogs;
  std::ostringstream out;
  std::vector<std::function<void()>> later;
  // The last argument decides when answers happen; storing the calls lets the test look at the
  // dialog before any of them runs.
  versioning::AnswerPresenter presenter(dialogs, true, out, [&](std::function<void()> call) { later.push_back(call); });
  bool answer = false;
  auto dialog = dialogs.Show("提 示", "发现更新(1 KB)，是否下载？", "下 载", "跳 过", [&](bool ok) { answer = ok; });
  EXPECT_FALSE(dialog->isDone());  // never inside Show
  for (auto& call : later) call();
  EXPECT_TRUE(dialog->isDone());
  EXPECT_TRUE(answer);
  // The line ends with the label of the chosen button, here the confirming one because the
  // presenter was given true.
  EXPECT_EQ(out.str(), "[提 示] 发现更新(1 KB)，是否下载？ -> 下 载\n");
}

struct TerminalCase {
  const char* input;
  bool confirmed;
};
// Cases print by what they feed in in test names and failures.
[[maybe_unused]] void PrintTo(const TerminalCase& c, std::ostream* os) { *os << "input \"" << c.input << "\""; }

class TerminalPresenterTest : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalPresenterTest, ReadsTheChoiceFromTheTerminal) {
  Dialog dialog("提 示", "下载失败！请检查网络状态后重试。", "确定", "取消");
  std::istringstream in(GetParam().input);
  std::ostringstream out;
  // Ask returns with the dialog closed, and works on one that was built directly, without a queue.
  versioning::TerminalPresenter::Ask(dialog, in, out);
  EXPECT_TRUE(dialog.isDone());
  EXPECT_EQ(dialog.result(), GetParam().confirmed) << out.str();
  EXPECT_NE(out.str().find("1) 确定   2) 取消"), std::string::npos);
}

// Both the number and the label are accepted. "maybe" matches neither, so the next line is read,
// and the end of input counts as cancelling.
INSTANTIATE_TEST_SUITE_P(Inputs, TerminalPresenterTest,
                         ::testing::Values(TerminalCase{"1\n", true}, TerminalCase{"2\n", false},
                                           TerminalCase{"确定\n", true}, TerminalCase{"maybe\n取消\n", false},
                                           TerminalCase{"", false}),
                         testing_support::PrintedName());
