// The vesper program killed (SIGKILL) in the middle of a content update, at each step that leaves
// state on disk and at random moments, then run again: every time the new version ends up
// installed, byte for byte, with nothing else left in the data folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"
#include "support/RandomBytes.h"

namespace fs = std::filesystem;
using app_test::ChildProcess;
using app_test::ReadFile;
using app_test::WriteFile;

namespace {

const std::string kVesper = std::string(VESPER_BUILD_DIR) + "/bin/vesper";
const std::string kDevServer = std::string(VESPER_BUILD_DIR) + "/bin/vesper-devserver";
const std::string kPack = std::string(VESPER_BUILD_DIR) + "/bin/vesper-pack";
const fs::path kPackage = VESPER_PACKAGE_DIR;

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
  UpdateKillTest() {
    folder = fs::path(VESPER_BUILD_DIR) / "test-tmp" / ("kill-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~UpdateKillTest() override {
    if (devserver) devserver->Stop();
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(folder, ec);
  }

  // The built-in content with `changes` (path → bytes), packed as `version` into folder/NAME.
  fs::path PackContent(const std::string& name, const std::string& version, int64_t timestamp,
                       const std::map<std::string, std::string>& changes) {
    const fs::path assets = folder / ("assets-" + name);
    fs::create_directories(assets);
    fs::copy(fs::path(VESPER_SOURCE_DIR) / "package" / "Content" / "Assets", assets / "Assets",
             fs::copy_options::recursive);
    for (const auto& [path, bytes] : changes) WriteFile(assets / path, bytes);
    const nlohmann::json builds = {
        {"bundles",
         {{{"name", "config"}, {"folders", {"Assets/Res/Config"}}},
          {{"name", "ui"}, {"folders", {"Assets/Res/UI"}}, {"deps", {"config"}}},
          {{"name", "table"}, {"folders", {"Assets/Res/Table"}}},
          {{"name", "cards"}, {"folders", {"Assets/Res/Cards"}}}}},
        {"builds", {{{"name", "base"}, {"version", version}, {"bundles", {"ui", "config", "table", "cards"}}}}}};
    WriteFile(assets / "builds.json", builds.dump());
    const fs::path out = folder / name;
    // Signed with the build's development key, whose public key the package's settings carry.
    const std::string command = kPack + " --assets '" + assets.string() + "' --builds '" +
                                (assets / "builds.json").string() + "' --out '" + out.string() + "' --timestamp " +
                                std::to_string(timestamp) + " > '" + (folder / "pack.log").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(folder / "pack.log");
    return out;
  }

  // vesper-devserver serving `content` (bundles throttled so that an update lasts a moment).
  void Serve(const fs::path& content) {
    if (devserver) devserver->Stop();
    const nlohmann::json config = {{"version", {{"ver", "2"}, {"url", "{base_url}/"}}},
                                   {"faults", {{{"path", "/Android/*.bundle"}, {"bytes_per_second", 8'000'000}}}}};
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

  // The devserver's access lines that arrived since the last call.
  std::vector<std::string> AccessLines() {
    std::vector<std::string> lines;
    for (std::string line = devserver->ReadLine(std::chrono::milliseconds(200)); !line.empty();
         line = devserver->ReadLine(std::chrono::milliseconds(200)))
      lines.push_back(line);
    return lines;
  }

  // Every bundle request since the last call went through the throttle; returns how many came.
  int ExpectBundlesThrottled() {
    int bundles = 0;
    for (const auto& line : AccessLines()) {
      if (line.find(".bundle ") == std::string::npos) continue;
      ++bundles;
      EXPECT_NE(line.find(" fault=/Android/*.bundle"), std::string::npos) << "not throttled: " << line;
    }
    return bundles;
  }

  std::unique_ptr<ChildProcess> StartApp(const fs::path& data, const std::string& killAt = {}) {
    if (!killAt.empty()) ::setenv("VESPER_KILL_AT", killAt.c_str(), 1);
    auto app = std::make_unique<ChildProcess>(
        kVesper,
        std::vector<std::string>{"--headless", "--package-dir", kPackage.string(), "--data-dir", data.string(),
                                 "--server", serverUrl, "--answer", "confirm", "--until-state", "InitHotFix",
                                 "--frames", "1200"},
        closedPort);
    ::unsetenv("VESPER_KILL_AT");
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

  fs::path folder;
  int closedPort = app_test::ClosedLoopbackPort();
  std::unique_ptr<ChildProcess> devserver;
  std::string serverUrl;
  fs::path served;
};

TEST_F(UpdateKillTest, AKilledUpdateIsCompletedByTheNextRunWithNothingLeftOver) {
  // The device has v2 from an earlier update; the server offers v3, which replaces three of v2's
  // bundles (so that the run also clears v2's files).
  const std::string felt2 = testing_support::RandomBytes(1'200'000, 2);
  const fs::path v2 = PackContent("server-v2", "2.0.0", 2000,
                                  {{"Assets/Res/UI/Welcome.txt", "欢迎回来！"},
                                   {"Assets/Res/Table/Felt.bytes", felt2},
                                   {"Assets/Res/Cards/Deck.bytes", testing_support::RandomBytes(400'000, 3)}});
  const fs::path v3 = PackContent("server-v3", "3.0.0", 3000,
                                  {{"Assets/Res/UI/Welcome.txt", "今晚的牌桌已经准备好了。"},
                                   {"Assets/Res/Table/Felt.bytes", testing_support::RandomBytes(1'300'000, 4)},
                                   {"Assets/Res/Cards/Deck.bytes", testing_support::RandomBytes(500'000, 5)},
                                   {"Assets/Res/Config/Game.json", R"({"tableSize": 6})"}});
  const fs::path device = folder / "device-v2";
  Serve(v2);
  RunToTheEnd(device);
  ExpectInstalled(device);
  Serve(v3);

  // One clean run for its duration: the random kills fall within it.
  const fs::path clean = folder / "clean";
  fs::copy(device, clean, fs::copy_options::recursive);
  const auto started = std::chrono::steady_clock::now();
  RunToTheEnd(clean);
  const auto duration = std::chrono::steady_clock::now() - started;
  ExpectInstalled(clean);
  // The four changed bundles came through the throttle, so that the kills fall within transfers.
  EXPECT_GE(ExpectBundlesThrottled(), 4);

  // The steps between which state lies on disk, in the order the update takes them: the list and
  // its signature arrive in the cache (downloads 1 and 2), the manifest (download 3) is complete
  // and then moved into place, the applied list is written and moved, the four changed bundles
  // (downloads 4 to 7) are complete and moved (the last one complete is all that is left to
  // fetch), and v2's files are cleared.
  const std::vector<std::string> points = {
      "download-before-move:1", "download-moved:2", "download-before-move:3", "download-moved:3",
      "versions-before-move",   "versions-moved",   "download-before-move:4", "download-moved:5",
      "download-before-move:7", "download-moved:7", "cleared-file:1",         "cleared-file:3"};
  constexpr int kRandomKills = 27;
  std::mt19937 random(20261224);
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());

  int kills = 0;
  for (size_t trial = 0; trial < points.size() + kRandomKills; ++trial) {
    const bool atPoint = trial < points.size();
    const std::string label = atPoint ? points[trial] : "random-" + std::to_string(trial - points.size());
    SCOPED_TRACE(label);
    const fs::path data = folder / ("trial-" + std::to_string(trial));
    fs::copy(device, data, fs::copy_options::recursive);
    auto app = StartApp(data, atPoint ? points[trial] : std::string());
    if (!atPoint) {
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      ::kill(app->pid(), SIGKILL);
    }
    const int status = app->Wait(std::chrono::seconds(60));
    if (status == -1) {
      ++kills;
    } else {
      EXPECT_FALSE(atPoint) << "the run never reached " << label << ": " << app->out;
    }
    RunToTheEnd(data);
    ExpectInstalled(data);
    if (HasFailure()) break;
    fs::remove_all(data);
  }
  std::cout << "[ kills    ] " << kills << " of " << points.size() + kRandomKills << " runs killed, "
            << points.size() << " at named steps; update lasts "
            << std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() << " ms\n";
  RecordProperty("kills", kills);
  EXPECT_GE(kills, static_cast<int>(points.size()) + kRandomKills / 2);
}

}  // namespace
