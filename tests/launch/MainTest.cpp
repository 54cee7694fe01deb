/*
 * Drives the launch state machine one frame at a time and checks its state, progress bar, tip text
 * and log after chosen frames. Each test builds a LaunchFixture with the offline setting, so the
 * launch goes past the address request without an answer. Loading the launch scene creates Main,
 * and from then on progress comes from Frame calls or from Jump and OnHotFixLoaded calls that
 * stand in for the module. The last two tests swap in their own version manager before the scene
 * is loaded, because the launch takes its content from it.
 */
#include <gtest/gtest.h>

#include "launch/LaunchFixture.h"
#include "resources/Bundle.h"
#include "resources/Updater.h"
#include "support/LoopbackPorts.h"

using testing_support::LaunchFixture;
using Vesper::Main;
using State = Main::State;

namespace {

TEST(MainTest, OfflineLaunchSkipsTheRequestAndWaitsInInitHotFixWhenTheContentHasNoModule) {
  LaunchFixture f(nlohmann::json{{"offline", true}});
  f.LoadLaunchScene();
  Main& main = f.main();
  EXPECT_EQ(main.state(), State::None);
  f.Frame();  // start-up, then the GetResAddr entry (offline: straight on)
  EXPECT_EQ(main.state(), State::UpdateResourceFromNet);
  EXPECT_EQ(main.subState(), Main::SubState::Enter);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.0f);  // no bar or tip change when offline
  EXPECT_EQ(main.ResVersion, "");
  f.Frame();  // update entry; the version manager is offline, so the update completes at once
  // The update has already completed; these frames carry the launch into InitHotFix and past its
  // Enter step. It stays there in Update because no module takes over.
  f.Frames(3);
  EXPECT_EQ(main.state(), State::InitHotFix);
  EXPECT_EQ(main.subState(), Main::SubState::Update);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.6f);
  EXPECT_EQ(f.view().tipText(), f.engine->localisation().Get("InitGameUpdate"));
  EXPECT_TRUE(main.sceneObject().scene().name() != "Launch");  // survives scene changes
  EXPECT_NE(main.sceneObject().GetComponent<Vesper::Logger>(), nullptr);
  EXPECT_EQ(f.engine->screen().targetFrameRate, 60);
  EXPECT_EQ(f.engine->screen().sleepTimeout, -1);
  EXPECT_NE(main.characterCamera, nullptr);
  EXPECT_NE(main.uiCamera, nullptr);
}

TEST(MainTest, TheModuleDrivesConfigHallAndGameThenTheViewHidesHalfASecondLater) {
  LaunchFixture f(nlohmann::json{{"offline", true}});
  f.LoadLaunchScene();
  // One start-up frame, one for the update entry and three more, the same five as in the offline
  // launch test, bring the launch to InitHotFix.
  f.Frames(5);
  Main& main = f.main();
  ASSERT_EQ(main.state(), State::InitHotFix);
  // The content has no module to report itself loaded, so the test makes that call. The new
  // state's bar value shows only after the next frame.
  main.OnHotFixLoaded();
  f.Frame();
  EXPECT_EQ(main.state(), State::InitConfig);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.7f);
  main.JumpToHall();
  f.Frame();
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.8f);
  EXPECT_EQ(f.view().tipText(), f.engine->localisation().Get("InitLobby"));
  main.JumpToStartGame();
  // This single frame both enters the start-game step and leaves it, so the state is already None
  // while the view is still up.
  f.Frame(0.1);
  EXPECT_EQ(main.state(), State::None);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 1.0f);
  EXPECT_TRUE(f.view().screenShown());
  // The two checks sit at 0.4 s and 0.6 s, either side of the half second. Summed steps of 0.1
  // need not hit 0.5 exactly, so a check right on the limit would depend on rounding.
  f.Frames(4, 0.1);  // 0.4 s
  EXPECT_TRUE(f.view().screenShown());
  f.Frames(2, 0.1);  // 0.6 s
  EXPECT_FALSE(f.view().screenShown());
  // A later JumpToStartGame repeats exactly that.
  f.view().SetActive(true, 0);
  main.JumpToStartGame();
  f.Frame(0.1);
  EXPECT_EQ(main.state(), State::None);
  f.Frames(4, 0.1);
  EXPECT_TRUE(f.view().screenShown());
  f.Frames(2, 0.1);
  EXPECT_FALSE(f.view().screenShown());
}

TEST(MainTest, JumpToHallFromInitHotFixTakesEffectAtOnceAndEntersOnTheNextFrame) {
  LaunchFixture f(nlohmann::json{{"offline", true}});
  f.LoadLaunchScene();
  f.Frames(5);
  Main& main = f.main();
  ASSERT_EQ(main.state(), State::InitHotFix);
  main.JumpToHall();
  EXPECT_EQ(main.state(), State::InitHall);
  EXPECT_EQ(main.subState(), Main::SubState::Enter);
  // The jump changes only the state; the bar keeps InitHotFix's 0.6 until the next frame runs the
  // hall's Enter step and raises it to 0.8.
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.6f);
  f.Frame();
  EXPECT_EQ(main.subState(), Main::SubState::Update);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.8f);
}

TEST(MainTest, LateUpdateCompletionOnlyRefreshesTheVersionLabel) {
  // With the version manager online the update does not complete at once, so after two frames the
  // launch is still in UpdateResourceFromNet with its completion callback pending.
  LaunchFixture f(nlohmann::json{{"offline", true}}, /*versionsOffline=*/false);
  f.LoadLaunchScene();
  f.Frames(2);
  Main& main = f.main();
  ASSERT_EQ(main.state(), State::UpdateResourceFromNet);
  Updater* updater = main.updater();
  ASSERT_NE(updater, nullptr);
  EXPECT_EQ(updater->listener(), &f.view());
  ASSERT_TRUE(updater->OnUpdateComplete);
  // Copying the callback keeps it callable whatever later happens to the updater's own member, so
  // completion can be played out after the jump.
  auto complete = updater->OnUpdateComplete;
  main.JumpToHall();  // the module moved on meanwhile
  f.Frame();
  complete();
  EXPECT_EQ(main.state(), State::InitHall);
  EXPECT_EQ(updater->listener(), &f.view());  // not cleared: the launch did not go on from here
}

TEST(MainTest, BaseUrlFollowsTheTypeWithUnsignedComparison) {
  LaunchFixture f(nlohmann::json{{"offline", true}});
  f.LoadLaunchScene();
  f.Frame();
  Main& main = f.main();
  const auto& urls = f.engine->settings()["baseUrls"];
  // Pairs a raw type value with the settings key whose address it must select. Seen as unsigned,
  // -1 becomes a very large number, so it lands past the known types just like 7 and gives
  // "Other".
  struct Case {
    int type;
    const char* key;
  } cases[] = {{0, "Develop"}, {1, "Product"}, {2, "Kov"}, {7, "Other"}, {-1, "Other"}};
  for (const auto& c : cases) {
    // The type changes on the same Main between rounds, so the URL methods must work out the
    // address on each call; one remembered from the first round would fail the second.
    main.baseUrlType = static_cast<Main::BaseUrlType>(c.type);
    std::string base = urls[c.key].get<std::string>();
    EXPECT_EQ(main.VersionURL(), base + "/version/get") << c.type;
    EXPECT_EQ(main.NoticeURL(), base + "/announcement/get") << c.type;
    EXPECT_EQ(main.ServerListURL(), base + "/server/address") << c.type;
  }
}

TEST(MainTest, CrashReportExtrasCarryTheManifestsVersion) {
  LaunchFixture f(nlohmann::json{{"offline", true}});
  f.LoadLaunchScene();
  f.Frame();
  auto extras = f.main().CrashReportExtras();
  ASSERT_EQ(extras.size(), 1u);
  EXPECT_EQ(extras.count("ManifestVersion"), 1u);
}

}  // namespace

#include "versioning/PackedContent.h"

namespace {

TEST(MainTest, TheModuleBytesAreReadThroughTheSynchronousAssetLoad) {
  LaunchFixture f(nlohmann::json{{"offline", true}});
  testing_support::ContentVersion content;
  testing_support::PackVersion(f.dataDir / "work", f.dataDir / "pkg", content);
  // Assigning directly would construct the new manager while the old one still exists. Resetting
  // first ensures that the two never overlap.
  f.versions.reset();
  f.versions = std::make_unique<versioning::VersionManager>(f.VersionSettingsOver(f.dataDir / "pkg/Android", true));
  ASSERT_TRUE(f.versions->LoadLocalVersionData().ok());
  Bundle::Install(*f.versions);  // as the update driver does when it starts

  // Called without a Main object and before the launch scene is loaded: the installed bundle
  // source is all this read needs.
  const auto read = Main::ReadHotFixModule();
  ASSERT_TRUE(read) << read.error();
  const std::vector<std::uint8_t>& bytes = *read;
  const std::string& expected = content.files.at(Main::HotFixAssetPath);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

  // In the launch, InitHotFix reads them and logs their size and digest (the test content's bytes are
  // no assembly, so the launch then stays in InitHotFix).
  f.LoadLaunchScene();
  f.Frames(5);
  ASSERT_EQ(f.main().state(), State::InitHotFix);
  // Searching backwards from position 0 can match only at the start of a message, so the size is
  // checked exactly while the digest after "MD5=" is left open.
  bool logged = false;
  for (const auto& record : f.log.records())
    logged |= record.message.rfind("load dll Length=" + std::to_string(expected.size()) + ", MD5=", 0) == 0;
  EXPECT_TRUE(logged);
}

}  // namespace

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The device's list is v3 without v3's bundles (its download was skipped), v2 complete beside it;
// the content server cannot be reached. The launch cannot fetch v3's module bundle, so it runs v2
// as a whole and reads v2's module.
TEST(MainTest, AModuleBundleThatCannotBeFetchedFallsBackToTheLastCompleteVersion) {
  LaunchFixture f(nlohmann::json{{"offline", true}});
  const fs::path work = f.dataDir / "work";
  // The v2 and v3 modules differ in length, 2222 against 3333 bytes, so the logged length alone
  // tells which version was read.
  testing_support::ContentVersion v1, v2, v3;
  v2.version = "2.0.0";
  v2.timestamp = 2000;
  v2.files[Main::HotFixAssetPath] = std::string(2222, '2');
  v3.version = "3.0.0";
  v3.timestamp = 3000;
  v3.files[Main::HotFixAssetPath] = std::string(3333, '3');
  testing_support::PackVersion(work, f.dataDir / "pkg", v1);
  testing_support::PackVersion(work, f.dataDir / "v2", v2);
  testing_support::PackVersion(work, f.dataDir / "v3", v3);
  const fs::path dlc = f.dataDir / "persistent/DLC";
  fs::create_directories(dlc);
  // Adds the v2 files that the package lacks, leaving out names that start with "versions.json";
  // the lists are placed separately below under the names that give them their roles.
  for (const auto& entry : fs::directory_iterator(f.dataDir / "v2/Android")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("versions.json", 0) != 0 && !fs::exists(f.dataDir / "pkg/Android" / name))
      fs::copy_file(entry.path(), dlc / name);
  }
  // The same list format plays two roles: this copy names the last complete version, while
  // versions.json names the current one, v3.
  fs::copy_file(f.dataDir / "v2/Android/versions.json", dlc / "versions.complete.json");
  fs::copy_file(f.dataDir / "v3/Android/versions.json", dlc / "versions.json");
  // Brings over v3's remaining JSON files but none of its bundles. Where v2 already supplied a
  // file of that name it is kept; without skip_existing the copy would throw.
  for (const auto& entry : fs::directory_iterator(f.dataDir / "v3/Android"))
    if (entry.path().extension() == ".json" && entry.path().filename() != "versions.json")
      fs::copy_file(entry.path(), dlc / entry.path().filename(), fs::copy_options::skip_existing);

  f.versions.reset();
  versioning::VersionSettings vs = f.VersionSettingsOver(f.dataDir / "pkg/Android", false);
  vs.downloadDir = dlc;
  vs.allowUnsignedContent = true;
  // Without retries each failed download is reported straight away, which keeps the test well
  // within its time limit.
  vs.download.maxRetries = 0;
  f.versions = std::make_unique<versioning::VersionManager>(vs);
  f.versions->set_downloadURL("http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/");

  f.LoadLaunchScene();
  const std::string v2Loaded = "load dll Length=2222, MD5=";
  // Scans the whole log on each call, so the line is found even if several records arrived during
  // one frame.
  auto loaded = [&] {
    for (const auto& record : f.log.records())
      if (record.message.rfind(v2Loaded, 0) == 0) return true;
    return false;
  };
  // The limit is in real time because downloads fail outside the frame clock. If it passes, the
  // loop ends and the check after it reports the failure instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!loaded() && std::chrono::steady_clock::now() < deadline) {
    if (auto dialog = f.versions->dialogs().current()) dialog->Close(false);  // skip the failed check
    f.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(loaded());
  EXPECT_TRUE(f.Logged(engine::LogType::Warning,
                       "The module of content list 3000 could not be fetched: the launch goes on with the last "
                       "complete content, list 2000."));
  // The manager itself must have switched to v2's list, not merely the module read, so that all
  // content comes from one version.
  EXPECT_EQ(f.versions->timestamp(), 2000);
  EXPECT_EQ(f.main().state(), State::InitHotFix);  // the test's module bytes are no assembly
}

}  // namespace
