// The vesper program killed (SIGKILL) in the middle of a content update, at each step that leaves
// state on disk (one case each) and at random moments (batches of kills), then run again: every
// time the new version ends up installed, byte for byte, with nothing else left in the data folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/BuildPrograms.h"
#include "app/ChildProcess.h"
#include "support/RandomBytes.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using app_test::ChildProcess;
using app_test::kDevServer;
using app_test::kPackage;
using app_test::kVesper;
using app_test::ReadFile;
using app_test::WriteFile;

namespace {

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

// Files under `root` whose names mark them as temporary: half-written or not yet verified.
std::vector<std::string> TemporaryFiles(const fs::path& root) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().filename().string().find(".tmp") != std::string::npos)
      found.push_back(fs::relative(it->path(), root).string());
  return found;
}

class UpdateKillTest : public ::testing::Test {
 protected:
  ~UpdateKillTest() override {
    if (devserver) devserver->Stop();
    if (HasFailure()) temp.Keep();
  }

  // The built-in content with `changes` (path → bytes), packed as `version` into folder/NAME.
  fs::path PackContent(const std::string& name, const std::string& version, int64_t timestamp,
                       const std::map<std::string, std::string>& changes) {
    const nlohmann::json builds = {
        {"bundles",
         {{{"name", "config"}, {"folders", {"Assets/Res/Config"}}},
          {{"name", "ui"}, {"folders", {"Assets/Res/UI"}}, {"deps", {"config"}}},
          {{"name", "table"}, {"folders", {"Assets/Res/Table"}}},
          {{"name", "cards"}, {"folders", {"Assets/Res/Cards"}}}}},
        {"builds", {{{"name", "base"}, {"version", version}, {"bundles", {"ui", "config", "table", "cards"}}}}}};
    const fs::path out = folder / name;
    EXPECT_EQ(app_test::PackContent({fs::path(VESPER_SOURCE_DIR) / "package" / "Content", changes, builds, timestamp},
                                    folder / ("assets-" + name), out),
              "");
    return out;
  }

  // vesper-devserver serving `content`; throttled, the bundles come slowly enough that an update lasts
  // a moment, for kills at random moments to fall within it (kills at a step need no throttle).
  enum class Pace { Throttled, Full };
  void Serve(const fs::path& content, Pace pace) {
    if (devserver) devserver->Stop();
    nlohmann::json config = {{"version", {{"ver", "2"}, {"url", "{base_url}/"}}}};
    if (pace == Pace::Throttled)
      config["faults"] = {{{"path", "/Android/*.bundle"}, {"bytes_per_second", 8'000'000}}};
    WriteFile(folder / "devserver.json", config.dump());
    devserver = std::make_unique<ChildProcess>(
        kDevServer,
        std::vector<std::string>{"--content", content.string(), "--port", "0", "--config",
                                 (folder / "devserver.json").string()},
        closedPort);
    serverUrl = devserver->ReadLine();
    ASSERT_EQ(serverUrl.rfind("http://127.0.0.1:", 0), 0u) << serverUrl << devserver->err;
    served = content / "Android";
  }

  // Stops the devserver and checks that each bundle request it logged went through the throttle;
  // returns how many came.
  int StopAndCountThrottledBundles() {
    devserver->Stop();  // all its access lines are in once it has exited
    int bundles = 0;
    for (std::string line = devserver->ReadLine(); !line.empty(); line = devserver->ReadLine()) {
      if (line.find(".bundle ") == std::string::npos) continue;
      ++bundles;
      EXPECT_NE(line.find(" fault=/Android/*.bundle"), std::string::npos) << "not throttled: " << line;
    }
    devserver.reset();
    return bundles;
  }

  // The app runs at 1000 frames a second (the clock stays real): the launch's steps that wait a frame
  // or two between them pass in a moment, the transfers as fast as the throttle lets them.
  // The environment is changed only for a kill point (cases with a point start one app at a time).
  std::unique_ptr<ChildProcess> StartApp(const fs::path& data, const std::string& killAt = {}) {
    if (!killAt.empty()) ::setenv("VESPER_KILL_AT", killAt.c_str(), 1);
    auto app = std::make_unique<ChildProcess>(
        kVesper,
        std::vector<std::string>{"--headless", "--package-dir", kPackage.string(), "--data-dir", data.string(),
                                 "--server", serverUrl, "--answer", "confirm", "--until-state", "InitHotFix",
                                 "--frame-rate", "1000", "--frames", "20000"},
        closedPort);
    if (!killAt.empty()) ::unsetenv("VESPER_KILL_AT");
    return app;
  }

  // Runs the app on `data` to the end of its update.
  void RunToTheEnd(const fs::path& data) {
    auto app = StartApp(data);
    ASSERT_EQ(app->Wait(std::chrono::seconds(60)), 0) << app->out << app->err;
    ASSERT_NE(app->out.find("in launch state InitHotFix"), std::string::npos) << app->out << app->err;
  }

  // The download folder holds exactly the served version's files that the package lacks, the same
  // bytes, and its list; nothing temporary is left anywhere.
  void ExpectInstalled(const fs::path& data) {
    const fs::path dlc = data / "persistent" / "DLC";
    // The list, and the record of the complete version (this one, the fallback from now on).
    std::set<std::string> expected = {"versions.json", "versions.complete.json"};
    const auto packaged = FilesIn(kPackage / "Android");
    for (const auto& name : FilesIn(served))
      if (!packaged.count(name) && name != "versions.json.sig") expected.insert(name);
    EXPECT_EQ(FilesIn(dlc), expected);
    for (const auto& name : expected)
      if (name != "versions.complete.json")
        EXPECT_TRUE(ReadFile(dlc / name) == ReadFile(served / name)) << name << " differs from the server's";
    EXPECT_EQ(TemporaryFiles(data), std::vector<std::string>{});
  }

  // The device has v2 from an earlier update; the server offers v3, which replaces three of v2's
  // bundles (so that the run also clears v2's files). Packs both and installs v2 in folder/device-v2.
  void PrepareContent() {
    const std::string felt2 = testing_support::RandomBytes(1'200'000, 2);
    const fs::path v2 = PackContent("server-v2", "2.0.0", 2000,
                                    {{"Assets/Res/UI/Welcome.txt", "欢迎回来！"},
                                     {"Assets/Res/Table/Felt.bytes", felt2},
                                     {"Assets/Res/Cards/Deck.bytes", testing_support::RandomBytes(400'000, 3)}});
    PackContent("server-v3", "3.0.0", 3000,
                {{"Assets/Res/UI/Welcome.txt", "今晚的牌桌已经准备好了。"},
                 {"Assets/Res/Table/Felt.bytes", testing_support::RandomBytes(1'300'000, 4)},
                 {"Assets/Res/Cards/Deck.bytes", testing_support::RandomBytes(500'000, 5)},
                 {"Assets/Res/Config/Game.json", R"({"tableSize": 6})"}});
    device = folder / "device-v2";
    Serve(v2, Pace::Full);
    RunToTheEnd(device);
    ExpectInstalled(device);
    if (HasFailure()) return;

    // One clean run of the update to v3 for its duration: the random kills fall within it.
    Serve(folder / "server-v3", Pace::Throttled);
    const fs::path clean = folder / "clean";
    fs::copy(device, clean, fs::copy_options::recursive);
    const auto started = std::chrono::steady_clock::now();
    RunToTheEnd(clean);
    updateDuration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    ExpectInstalled(clean);
    // The four changed bundles came through the throttle, so that the kills fall within transfers.
    EXPECT_GE(StopAndCountThrottledBundles(), 4);
    WriteFile(folder / "duration", std::to_string(updateDuration.count()));
  }

  // The content prepared once for the ctest run (VESPER_KILL_CONTENT, complete once it holds
  // "ready"), or none.
  static std::optional<fs::path> SharedContent() {
    const char* shared = std::getenv("VESPER_KILL_CONTENT");
    if (shared == nullptr || !fs::exists(fs::path(shared) / "ready")) return std::nullopt;
    return fs::path(shared);
  }

  // The device with v2 installed and the server offering v3 at `pace`: the shared content when
  // there is some, else prepared here.
  void PrepareDeviceAndServer(Pace pace) {
    fs::path content = folder;
    if (auto shared = SharedContent()) {
      content = *shared;
      device = content / "device-v2";
      updateDuration = std::chrono::microseconds(std::stoll(ReadFile(content / "duration")));
    } else {
      PrepareContent();
      if (HasFailure()) return;
    }
    Serve(content / "server-v3", pace);
  }

  // Runs the app on a copy of the device's data, kills it at `point` (or, when empty, after
  // `delay`), and runs it again to the end: the update is then complete with nothing left over.
  // True when the first run was killed.
  bool KillAndRecover(const std::string& name, const std::string& point, std::chrono::microseconds delay) {
    const fs::path data = folder / name;
    fs::copy(device, data, fs::copy_options::recursive);
    auto app = StartApp(data, point);
    if (point.empty()) {
      std::this_thread::sleep_for(delay);
      ::kill(app->pid(), SIGKILL);
    }
    const bool killed = app->Wait(std::chrono::seconds(60)) == -1;
    RunToTheEnd(data);
    ExpectInstalled(data);
    if (!HasFailure()) fs::remove_all(data);
    return killed;
  }

  testing_support::TempFolder temp{"kill"};
  const fs::path folder = temp.path();
  fs::path device;
  std::chrono::microseconds updateDuration{};
  int closedPort = app_test::ClosedLoopbackPort();
  std::unique_ptr<ChildProcess> devserver;
  std::string serverUrl;
  fs::path served;
};

// Prepares the content the other cases share (run by the ctest fixture's setup with
// VESPER_KILL_PREPARE set, which publishes it; run on its own it only checks the preparation).
class UpdateKillContent : public UpdateKillTest {};

TEST_F(UpdateKillContent, PreparesAnInstalledDeviceAndTheNextVersion) {
  PrepareContent();
  const char* shared = std::getenv("VESPER_KILL_CONTENT");
  if (HasFailure() || shared == nullptr || std::getenv("VESPER_KILL_PREPARE") == nullptr) return;
  const fs::path target(shared);
  fs::remove_all(target);
  fs::create_directories(target);
  for (const char* name : {"server-v3", "device-v2", "duration"})
    fs::copy(folder / name, target / name, fs::copy_options::recursive);
  WriteFile(target / "ready", "");
}

// The steps between which state lies on disk, in the order the update takes them: the list and
// its signature arrive in the cache (downloads 1 and 2), the manifest (download 3) is complete
// and then moved into place, the applied list is written and moved, the four changed bundles
// (downloads 4 to 7) are complete and moved (the last one complete is all that is left to
// fetch), and v2's files are cleared.
class UpdateKilledAtAStep : public UpdateKillTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(UpdateKilledAtAStep, IsCompletedByTheNextRunWithNothingLeftOver) {
  PrepareDeviceAndServer(Pace::Full);
  if (HasFailure()) return;
  const bool killed = KillAndRecover("trial", GetParam(), {});
  EXPECT_TRUE(killed) << "the run never reached " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Steps, UpdateKilledAtAStep,
                         ::testing::Values("download-before-move:1", "download-moved:2", "download-before-move:3",
                                           "download-moved:3", "versions-before-move", "versions-moved",
                                           "download-before-move:4", "download-moved:5", "download-before-move:7",
                                           "download-moved:7", "cleared-file:1", "cleared-file:3"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Random moments within the duration of one clean run of the update, a batch of kills per case (each batch with its
// own seeds, so that the batches run in parallel and a failure names its batch). A run that ends
// before its moment (runs vary in length) is recovered like the others and tried again with a
// moment drawn from half the window, so that every trial kills one run. The trials of a batch are
// independent (each on its own copy of the device, against the one server) and run side by side.
class UpdateKilledAtRandom : public UpdateKillTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpdateKilledAtRandom, IsCompletedByTheNextRunWithNothingLeftOver) {
  constexpr int kKillsPerBatch = 3;
  constexpr int kAttemptsPerKill = 4;
  PrepareDeviceAndServer(Pace::Throttled);
  if (HasFailure()) return;
  const auto duration = updateDuration;
  const int batch = GetParam();
  std::atomic<int> kills{0};
  std::vector<std::thread> trials;
  for (int trial = 0; trial < kKillsPerBatch; ++trial)
    trials.emplace_back([&, trial] {
      std::mt19937 random(20261224 + kKillsPerBatch * batch + trial);
      auto window = duration.count();
      for (int attempt = 0; attempt < kAttemptsPerKill && !HasFailure(); ++attempt, window /= 2) {
        const std::string name = "trial-" + std::to_string(trial) + "-" + std::to_string(attempt);
        SCOPED_TRACE(name);
        const std::chrono::microseconds moment(std::uniform_int_distribution<long long>(0, window)(random));
        if (KillAndRecover(name, {}, moment)) {
          ++kills;
          return;
        }
      }
    });
  for (auto& trial : trials) trial.join();
  const int killed = kills.load();
  std::cout << "[ kills    ] " << killed << " of " << kKillsPerBatch << " trials killed a run; update lasts "
            << duration.count() / 1000 << " ms\n";
  RecordProperty("kills", killed);
  EXPECT_EQ(killed, kKillsPerBatch);
}

INSTANTIATE_TEST_SUITE_P(Batches, UpdateKilledAtRandom, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "batch" + std::to_string(info.param);
                         });

}  // namespace
