/*
 * Checks the updater from its size and speed texts up to whole update runs against a local
 * development server. The runs share one pattern: create the version manager, add an Updater,
 * start it with counting callbacks, step frames until a completion or a dialog, then compare what
 * the listener, the log and the server recorded. Content for the server is packed before the run
 * starts, since the version check reads it. The last tests drive the frame budget, the progress
 * displays and the start-up hook directly, without a call to StartUpdate.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "resources/UpdateFixture.h"
#include "support/PrintedName.h"

using testing_support::ContentVersion;
using testing_support::PackVersion;

namespace {

struct FormatCase {
  int64_t bytes;
  const char* text;
};
// Cases print by what they feed in in test names and failures.
[[maybe_unused]] void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }

class FormatBytesTest : public ::testing::TestWithParam<FormatCase> {};

// Units step by 1024 and trailing zeros are dropped: 1536 / 1024 gives "1.5 KB", while 1152 / 1024
// = 1.125 rounds up to "1.13 KB". 1023 is still below the first step and stays in bytes, and a
// negative size reads as "0 B".
TEST_P(FormatBytesTest, FormatsWithTheLargestFittingUnitAndAtMostTwoDecimals) {
  EXPECT_EQ(Updater::FormatBytes(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatBytesTest,
                         ::testing::Values(FormatCase{0, "0 B"}, FormatCase{512, "512 B"}, FormatCase{1023, "1023 B"},
                                           FormatCase{1024, "1 KB"}, FormatCase{1536, "1.5 KB"},
                                           FormatCase{1152, "1.13 KB"}, FormatCase{262144, "256 KB"},
                                           FormatCase{1572864, "1.5 MB"}, FormatCase{5000000, "4.77 MB"},
                                           FormatCase{10485760, "10 MB"}, FormatCase{1073741824, "1 GB"},
                                           FormatCase{-5, "0 B"}),
                         testing_support::PrintedName());

// The arguments are the bytes done, the total and the bytes per second, each formatted as
// FormatBytes does. A zero total is valid input and gives plain zeros.
TEST(UpdaterTextTest, DownloadTextShowsTotalsAndSpeed) {
  EXPECT_EQ(Updater::DownloadText(1572864, 10485760, 262144), "加载中...1.5 MB/10 MB(速度 256 KB/s)");
  EXPECT_EQ(Updater::DownloadText(0, 0, 0), "加载中...0 B/0 B(速度 0 B/s)");
}

// Tests call CreateVersions before Start, so the Updater works with the manager whose settings the
// test chose and `versions` is not null in the checks.
class UpdaterTest : public testing_support::PackagedUpdateTest {
 protected:
  // Starts a run; true once its completion ran.
  void Start(bool withInit = false) {
    AddUpdater();
    Frame();
    // Without withInit the second callback is an empty std::function, so a run must also complete
    // when only the completion callback is given.
    updater->StartUpdate([this] { ++completions; }, withInit ? std::function<void()>([this] { ++inits; }) : nullptr);
  }
  // A counter rather than a flag, so that a completion delivered twice shows up as 2.
  int completions = 0;
  int inits = 0;
};

TEST_F(UpdaterTest, StartUpdateWithoutAnyCallbackDoesNothing) {
  CreateVersions(Settings());
  AddUpdater();
  updater->StartUpdate(nullptr, nullptr);
  EXPECT_EQ(versions->operations().count(), 0u);
  Frames(3);
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(UpdaterTest, OfflineModeRunsInitAndCompletesWithoutMessages) {
  auto settings = Settings();
  settings.offline = true;
  CreateVersions(settings);
  Start(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(listener.messages.empty());
  EXPECT_TRUE(listener.progress.empty());
  // The development server is running and its address is set, so a count of zero shows that
  // offline mode itself kept the run off the network.
  EXPECT_EQ(server->TotalRequestCount(), 0u);
  EXPECT_EQ(CountLog("Log: OfflineMode: True"), 1u);
  // The stored callback is empty again after the run, so it can't fire a second time.
  EXPECT_FALSE(updater->OnUpdateComplete);
}

TEST_F(UpdaterTest, InitialisationWritesItsFiveLines) {
  CreateVersions(Settings());
  Start();
  // The first listener message marks the point by which the initialisation lines must already be
  // in the log.
  ASSERT_TRUE(RunUntil([&] { return !listener.messages.empty(); }));
  const std::vector<std::string> expected = {"Log: Initialize: Success", "Log: API Version: 2022.1.3p5",
                                             "Log: Manifests Version: 1.0.0", "Log: SimulationMode: False",
                                             "Log: OfflineMode: False"};
  const std::vector<std::string> logLines = log.Lines();
  auto first = std::find(logLines.begin(), logLines.end(), expected[0]);
  ASSERT_NE(first, logLines.end());
  EXPECT_EQ(std::vector<std::string>(first, first + 5), expected);
}

TEST_F(UpdaterTest, NothingNewGoesStraightToCompletionWithoutADialog) {
  PackVersion(dir / "work", dir / "server", ContentVersion{});
  CreateVersions(Settings());
  Start();
  // A dialog also ends the wait, so an unexpected one fails the next check at once instead of
  // using up the 30 second limit.
  ASSERT_TRUE(RunUntil([&] { return completions > 0 || versions->dialogs().current(); }));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(listener.messages, (std::vector<std::string>{"获取版本信息...", "更新完成"}));
  EXPECT_EQ(listener.progress, (std::vector<float>{0, 0.1f, 1}));  // the check is the run's first tenth
}

TEST_F(UpdaterTest, AFailedCheckAsksAndSkipCompletesWithTheContentOnTheDevice) {
  CreateVersions(Settings());
  // Must follow CreateVersions, which sets the running server's address and would overwrite this
  // one.
  versions->set_downloadURL("http://127.0.0.1:1/");
  Start();
  auto dialog = WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), "提 示");
  EXPECT_EQ(dialog->content(), "更新版本信息失败，请检测网络链接后重试。");
  EXPECT_EQ(dialog->confirmCaption(), "重 试");
  EXPECT_EQ(dialog->cancelCaption(), "跳 过");

  dialog->Close(true);  // retry: the check runs again and fails again
  auto second = WaitForDialog();
  ASSERT_NE(second, nullptr);
  // The message appears once per check, so two of them show that the retry really ran the check
  // again and the second dialog isn't left over from the first.
  EXPECT_EQ(std::count(listener.messages.begin(), listener.messages.end(), "获取版本信息..."), 2);
  second->Close(false);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  EXPECT_EQ(listener.messages.back(), "更新完成");
  EXPECT_EQ(listener.progress.back(), 1.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(UpdaterTest, SkippingTheSizeDialogCompletesWithoutDownloading) {
  ContentVersion v2;
  v2.version = "2.0.0";
  // The newer timestamp goes with a changed file, so the check finds an update and has a size to
  // ask about.
  v2.timestamp = 2000;
  v2.files["Assets/Res/UI/Login.txt"] = "login v2";
  PackVersion(dir / "work", dir / "server", v2);
  CreateVersions(Settings());
  Start();
  auto dialog = WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  // Only the start of the text is compared, because the size that follows depends on the packed
  // files.
  EXPECT_EQ(dialog->content().rfind("发现更新(", 0), 0u) << dialog->content();
  EXPECT_EQ(dialog->confirmCaption(), "下 载");
  EXPECT_EQ(dialog->cancelCaption(), "跳 过");
  // Taken while the dialog waits, so it already includes the requests of the version check; any
  // later increase would be a download.
  const size_t requestsBefore = server->TotalRequestCount();
  dialog->Close(false);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  EXPECT_EQ(server->TotalRequestCount(), requestsBefore);
  EXPECT_EQ(listener.messages.back(), "更新完成");
}

TEST_F(UpdaterTest, ThePumpStopsTakingWorkOnceTheBudgetIsSpent) {
  CreateVersions(Settings());
  AddUpdater();
  Frame();
  int steps = 0;
  // Ten tasks would need 40 ms, well over one frame's budget, so the count shows where the pump
  // stopped and not that it ran out of tasks.
  for (int i = 0; i < 10; ++i)
    versions->asyncTasks().Add([&] {
      ++steps;
      // The fixture's clock is manual, so a step costs time only through this call and the result
      // doesn't depend on the machine's speed.
      clock->Advance(0.004);  // each task's step takes 4 ms of real time
      return false;
    });
  Frame();
  // Steps start at 0, 4 and 8 ms; at 12 ms the 10 ms budget is spent.
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(Updater::MaxUpdateTimeSlice(), 0.01f);
}

TEST_F(UpdaterTest, SceneLoadProgressShowsItsPercentageWhileNothingDownloads) {
  CreateVersions(Settings());
  AddUpdater();
  float progress = 0.5f;
  bool done = false;
  updater->ShowProgress([&] { return progress; }, [&] { return done; });
  Frame();
  // 1/32 is exact in binary, so the tie is real; rounding half to even would print 3.12 instead.
  progress = 0.03125f;  // 3.125 %: a tie, rounded away from zero
  Frame();
  progress = 0.25f;
  // Set together with the last value: the frame that sees the end still reports 25 %, and the
  // frame after it must add nothing.
  done = true;
  Frame();
  Frame();
  EXPECT_EQ(listener.messages,
            (std::vector<std::string>{"加载游戏场景，不消耗流量... 50.00%", "加载游戏场景，不消耗流量... 3.13%",
                                      "加载游戏场景，不消耗流量... 25.00%"}));
  EXPECT_EQ(listener.progress, (std::vector<float>{0.5f, 0.03125f, 0.25f}));
}

TEST_F(UpdaterTest, FileClearingShowsTheFileItsNumberAndTheCount) {
  CreateVersions(Settings());
  AddUpdater();
  const auto folder = dir / "persistent" / "DLC";
  std::filesystem::create_directories(folder / "kept-folder");
  for (const char* name : {"a.bundle", "b.bundle"}) std::ofstream(folder / name) << name;
  // Three files, two per frame: "gone.bundle" is not there and counts as cleared.
  auto clearing = std::make_shared<versioning::ClearFiles>(
      std::vector<std::filesystem::path>{folder / "a.bundle", folder / "gone.bundle", folder / "b.bundle"}, 2);
  versions->StartOperation(clearing);
  updater->ShowProgress(clearing);
  // The first frame clears a batch of two and reports each file separately, so progress goes to
  // 1/3 and 2/3 within one frame; the second frame takes the remaining file to 3/3.
  Frame();
  EXPECT_EQ(listener.messages, (std::vector<std::string>{"清理中...a.bundle1/3", "清理中...gone.bundle2/3"}));
  Frame();
  EXPECT_EQ(listener.messages.back(), "清理中...b.bundle3/3");
  EXPECT_EQ(listener.progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
  EXPECT_EQ(clearing->status(), versioning::OperationStatus::Success);
  EXPECT_FALSE(std::filesystem::exists(folder / "a.bundle"));
  EXPECT_FALSE(std::filesystem::exists(folder / "b.bundle"));

  // A folder in the list is not emptied: the operation fails naming it.
  auto folderClearing =
      std::make_shared<versioning::ClearFiles>(std::vector<std::filesystem::path>{folder / "kept-folder"});
  versions->StartOperation(folderClearing);
  Frame();
  EXPECT_EQ(folderClearing->status(), versioning::OperationStatus::Failed);
  EXPECT_NE(folderClearing->error().find("kept-folder (a folder)"), std::string::npos) << folderClearing->error();
  EXPECT_TRUE(std::filesystem::is_directory(folder / "kept-folder"));
}

TEST_F(UpdaterTest, AnUpdaterIsCreatedAtStartUpWhenTheScenesHaveNone) {
  CreateVersions(Settings());
  Updater::InstallStartupHook(*engine);
  Frame();
  Frame();
  engine::SceneObject* object = engine->scenes().FindObject("Updater");
  ASSERT_NE(object, nullptr);
  EXPECT_NE(object->GetComponent<Updater>(), nullptr);
  // Compares addresses: the object must live in the persistent scene itself.
  EXPECT_EQ(&object->scene(), &engine->scenes().persistentScene());
}

TEST_F(UpdaterTest, TheStartUpHookLeavesAnExistingUpdaterAlone) {
  CreateVersions(Settings());
  AddUpdater();
  Updater::InstallStartupHook(*engine);
  Frame();
  // Counts the Updater components on the root objects of the loaded scenes; one made by the hook
  // beside the existing one would give 2.
  size_t count = 0;
  for (engine::Scene* loaded : engine->scenes().loaded())
    for (const auto& root : loaded->roots()) count += root->GetComponents<Updater>().size();
  EXPECT_EQ(count, 1u);
}

}  // namespace
