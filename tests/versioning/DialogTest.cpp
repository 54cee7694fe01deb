#include <gtest/gtest.h>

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
  EXPECT_FALSE(dialog->result());
  EXPECT_FALSE(called);
  EXPECT_TRUE(dialogs.open().empty());
}
