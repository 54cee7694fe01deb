// Power lost in the middle of a content update: a file layer models what storage keeps (only
// flushed data, only flushed folder entries) and cuts the power at a random step of the update;
// the device then holds what storage kept. Every time it runs the old version or the new one,
// complete (every bundle of it there with its content hash), and the restarted update brings it
// to the new version, complete.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>

#include "resources/UpdateFixture.h"
#include "support/PowerCutFileLayer.h"
#include "versioning/PackedContent.h"
#include "versioning/format/ContentHash.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ContentVersion;
using testing_support::PowerCutFileLayer;

class PowerLossTest : public ::testing::TestWithParam<int>, public testing_support::UpdateFixture {
 protected:
  void SetUp() override {
    Prepare();
    ContentVersion v1, v2, v3;
    v2.version = "2.0.0";
    v2.timestamp = 2000;
    v2.files["Assets/Res/UI/Login.txt"] = "login v2";
    v2.files["Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"] = std::string(4000, '2');
    v3.version = "3.0.0";
    v3.timestamp = 3000;
    v3.files["Assets/Res/UI/Login.txt"] = "login v3";
    v3.files["Assets/Res/Common/Strings.txt"] = "common strings v3";
    v3.files["Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"] = std::string(5000, '3');
    testing_support::PackVersion(dir / "work", dir / "package", v1);
    testing_support::PackVersion(dir / "work", dir / "server-v2", v2);
    testing_support::PackVersion(dir / "work", dir / "server-v3", v3);
    StartServer();

    // The device with v2 installed, kept as the starting point of every trial.
    Serve("server-v2");
    ASSERT_TRUE(RunUpdate(nullptr));
    ASSERT_EQ(Versions().timestamp(), 2000);
    EndRun();
    fs::create_directories(dir / "device-v2");
    fs::copy(dir / "persistent", dir / "device-v2" / "persistent", fs::copy_options::recursive);
    fs::copy(dir / "cache", dir / "device-v2" / "cache", fs::copy_options::recursive);
    Serve("server-v3");
  }
  void TearDown() override { CleanUp(); }

  fs::path DownloadFolder() const { return dir / "persistent" / "DLC"; }

  void Serve(const std::string& content) {
    fs::remove_all(dir / "server" / "Android");
    fs::copy(dir / content / "Android", dir / "server" / "Android", fs::copy_options::recursive);
  }
  // Starts from the device with v2.
  void ResetDevice() {
    for (const char* folder : {"persistent", "cache"}) {
      fs::remove_all(dir / folder);
      fs::copy(dir / "device-v2" / folder, dir / folder, fs::copy_options::recursive);
    }
  }
  // One run of the update through `layer` (the standard one when null), the size question
  // answered "download"; true when it completed.
  bool RunUpdate(const std::shared_ptr<versioning::FileLayer>& layer) {
    versioning::VersionSettings settings = Settings();
    settings.download.fileLayer = layer;
    settings.readManifestsOnWorker = true;
    CreateVersions(settings);
    versions->SetLogSink([](versioning::VersionManager::LogLevel, const std::string&) {});
    if (!updater) AddUpdater();
    int completions = 0;
    updater->StartUpdate([&completions] { ++completions; });
    const bool done = RunUntil([&] {
      if (auto dialog = Versions().dialogs().current()) dialog->Close(true);
      return completions > 0;
    });
    for (int frame = 0; frame < 3; ++frame) Frame();
    return done;
  }
  void EndRun() {
    Versions().ClearOperations();
    versions.reset();  // stops the downloads
  }

  // What the device runs without a network: its version and whether that is complete, every
  // manifest and bundle of it present with its content hash. 0 when it runs nothing complete.
  int64_t RunnableVersion() {
    versioning::VersionSettings settings = Settings();
    settings.readManifestsOnWorker = false;
    versioning::VersionManager probe(settings);
    probe.SetLogSink([](versioning::VersionManager::LogLevel, const std::string&) {});
    if (!probe.LoadLocalVersionData()) return 0;
    probe.FallBackWhenStranded();  // no content address: nothing can be fetched
    if (!probe.IsContentComplete()) return 0;
    for (const auto& [name, loaded] : probe.manifests()) {
      for (const auto& bundle : loaded.manifest.bundles()) {
        const std::string location = probe.GetBundleLocation(bundle);
        if (location.empty() || !versioning::FileMatches(location, bundle.size, bundle.hash)) {
          ADD_FAILURE() << bundle.NameWithHash() << " is damaged in " << probe.manifestsVersion();
          return 0;
        }
      }
    }
    return probe.timestamp();
  }
};

TEST_P(PowerLossTest, TheDeviceRunsTheOldOrTheNewVersionCompleteAndTheRestartedUpdateEndsOnTheNew) {
  constexpr int kCutsPerBatch = 20;
  // The steps of one clean update: the cuts fall among them (one past the last: after it all).
  ResetDevice();
  auto counting = std::make_shared<PowerCutFileLayer>(DownloadFolder());
  ASSERT_TRUE(RunUpdate(counting));
  EndRun();
  const std::size_t steps = counting->steps();
  ASSERT_GT(steps, 10u);

  std::mt19937 random(20261225 + GetParam());
  std::uniform_int_distribution<std::size_t> step(1, steps + 1);
  int onOld = 0, onNew = 0;
  for (int trial = 0; trial < kCutsPerBatch && !HasFailure(); ++trial) {
    const std::size_t cut = step(random);
    SCOPED_TRACE("power cut at step " + std::to_string(cut) + " of " + std::to_string(steps));
    ResetDevice();
    auto layer = std::make_shared<PowerCutFileLayer>(DownloadFolder());
    layer->CutAt(cut);
    RunUpdate(layer);  // the program runs on after the cut, unaware
    EndRun();
    layer->RestoreStorage();
    layer.reset();

    const int64_t runnable = RunnableVersion();
    EXPECT_TRUE(runnable == 2000 || runnable == 3000) << "runs " << runnable;
    (runnable == 3000 ? onNew : onOld) += 1;

    ASSERT_TRUE(RunUpdate(nullptr));
    EXPECT_EQ(Versions().timestamp(), 3000);
    EXPECT_TRUE(Versions().IsContentComplete());
    EndRun();
    EXPECT_EQ(RunnableVersion(), 3000);
  }
  std::cout << "[ power    ] batch " << GetParam() << ": " << kCutsPerBatch << " cuts among " << steps
            << " steps; after the cut the device ran the old version " << onOld << " times, the new one " << onNew
            << " times; every restarted update ended on the new version\n";
  RecordProperty("on_old", onOld);
  RecordProperty("on_new", onNew);
}

INSTANTIATE_TEST_SUITE_P(Batches, PowerLossTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) { return "batch" + std::to_string(info.param); });

}  // namespace
