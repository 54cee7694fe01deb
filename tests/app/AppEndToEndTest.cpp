// The vesper program end to end: launched against a running vesper-devserver program, its command
// line, and the log file of an offline run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/BuildPrograms.h"
#include "app/ChildProcess.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using app_test::ChildProcess;
using app_test::ClosedLoopbackPort;
using app_test::kDevServer;
using app_test::kPackage;
using app_test::kVesper;
using app_test::ReadFile;
using app_test::WriteFile;

namespace {

// Splits at newlines, with no empty element for a final newline: "a\nb\n" gives two lines and ""
// gives none. The tests rely on this when they count lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every log file of the run under `root`.
std::vector<fs::path> LogFiles(const fs::path& root) {
  // Both the construction and the increment report through `ec` instead of throwing, so a root
  // that does not exist gives an empty list and the caller's size check fails with a plain
  // message.
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().filename().string().ends_with("_Log.txt")) files.push_back(it->path());
  return files;
}

// Gives each test its own folder and runs the programs as child processes. Member order matters:
// `folder` reads `temp`, so it must come after it, and `devserver`, declared last, is destroyed
// first, which kills a server still running while the folder object is still alive.
class AppEndToEndTest : public ::testing::Test {
 protected:
  testing_support::TempFolder temp{"app"};
  const fs::path folder = temp.path();

  // Returns as soon as the process is forked. `out` and `err` are filled only while ReadLine or
  // Wait drains the pipes, so a test must call Wait or Stop before it judges them.
  std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& arguments) {
    return std::make_unique<ChildProcess>(program, arguments, closedPort);
  }

  // vesper-devserver on a free port with a content folder and `config`; returns its base URL.
  std::string StartDevServer(const nlohmann::json& config) {
    fs::create_directories(folder / "content/Android");
    WriteFile(folder / "devserver.json", config.dump());
    // Port 0 lets the system pick a free port, so the real address is known only from the first
    // line the server prints.
    devserver = Start(kDevServer, {"--content", (folder / "content").string(), "--port", "0", "--config",
                                   (folder / "devserver.json").string()});
    std::string address = devserver->ReadLine();
    EXPECT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address << devserver->err;
    return address;
  }

  // The package's settings file with `changes` merged in, written to the test folder.
  fs::path SettingsFile(const nlohmann::json& changes) {
    // The patch merges nested objects key by key: a change to baseUrls.Develop leaves the other
    // base URLs of the package as they are, while a null would remove its key. The package's own
    // file is only read.
    std::ifstream in(kPackage / "settings.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings.merge_patch(changes);
    fs::path file = folder / "settings.json";
    WriteFile(file, settings.dump(2));
    return file;
  }

  // Passed to each child as the port of its web proxy. Nothing listens there, so a request to a
  // host other than loopback fails at once.
  int closedPort = ClosedLoopbackPort();
  std::unique_ptr<ChildProcess> devserver;
};

// The content server holds the version list back, so the update run is still checking when the
// frame budget ends.
nlohmann::json SlowContentServer(const std::string& contentPath) {
  return {{"version", {{"ver", "7"}, {"url", "{base_url}/"}}},
          {"faults",
           {{{"path", "/version/get"}, {"status", 503}, {"times", 1}},
            {{"path", contentPath + "*"}, {"delay_ms", 10000}}}}};
}

TEST_F(AppEndToEndTest, ReachesTheResourceUpdateWithTheConfiguredServerAndLogsIt) {
  std::string address = StartDevServer(SlowContentServer("/TapTap/Android/"));
  // The channel becomes part of the content path: with AppChannel set to TapTap the delayed path
  // above is /TapTap/Android/, and the request for versions.json is looked for there at the end.
  // The three must be changed together.
  fs::path settings =
      SettingsFile({{"AppChannel", "TapTap"}, {"baseUrlType", "Develop"}, {"baseUrls", {{"Develop", address}}}});
  fs::path data = folder / "data";

  auto app = Start(kVesper, {"--headless", "--config", settings.string(), "--data-dir", data.string(), "--package-dir",
                             kPackage.string(), "--frames", "60"});
  ASSERT_EQ(app->Wait(), 0) << app->err;
  EXPECT_TRUE(Contains(app->out, "vesper: stopped after 60 frames in launch state UpdateResourceFromNet")) << app->out;

  auto logs = LogFiles(data);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].parent_path(), data / "appdata/Vesper/Log");
  std::string log = ReadFile(logs[0]);
  // The leading space and the closing newline tie the match to a whole message, so a longer text
  // that merely begins with HTTP 503 is not accepted.
  size_t failed = log.find(" [Error][] : HTTP 503\n");
  size_t updating = log.find(" [Log][] : Initialize: Success\n");
  ASSERT_NE(failed, std::string::npos) << log;
  ASSERT_NE(updating, std::string::npos) << log;
  // Offsets in the one log file stand for order in time: the failed request must be logged before
  // the success that its retry brought.
  EXPECT_LT(failed, updating);
  EXPECT_TRUE(Contains(log, " [Log][] : OfflineMode: False\n")) << log;

  // One failed and one answered request; the update asked the TapTap content address.
  ASSERT_EQ(devserver->Stop(), 0);
  // Split only after Stop, whose Wait reads the pipe to its end; before that, the last request
  // lines could still be missing. At least four lines are needed: the address, the 503, the 200
  // and one content request.
  auto lines = Lines(devserver->out);
  ASSERT_GE(lines.size(), 4u) << devserver->out;
  EXPECT_EQ(lines[1], "POST /version/get 503 0 fault=/version/get");
  EXPECT_EQ(lines[2].rfind("POST /version/get 200 ", 0), 0u) << lines[2];
  // The list and its signature, fetched side by side.
  EXPECT_TRUE(std::any_of(lines.begin() + 3, lines.end(), [](const std::string& line) {
    return line.rfind("GET /TapTap/Android/versions.json ", 0) == 0;
  })) << devserver->out;
}

TEST_F(AppEndToEndTest, ServerOptionOverridesTheBaseUrlOfTheSettings) {
  std::string address = StartDevServer(SlowContentServer("/Android/"));
  fs::path data = folder / "data";
  // No --config is passed, so the address can come only from --server. The two requests to this
  // test's own server, checked below, show that the option took effect.
  auto app = Start(kVesper, {"--headless", "--data-dir", data.string(), "--package-dir", kPackage.string(), "--server",
                             address, "--frames", "45"});
  ASSERT_EQ(app->Wait(), 0) << app->err;
  EXPECT_TRUE(Contains(app->out, "in launch state UpdateResourceFromNet")) << app->out;
  ASSERT_EQ(devserver->Stop(), 0);
  auto lines = Lines(devserver->out);
  ASSERT_GE(lines.size(), 3u) << devserver->out;
  EXPECT_EQ(lines[2].rfind("POST /version/get 200 ", 0), 0u) << lines[2];
}

// The package's settings carry the build's public key: a content server's unsigned list is
// refused and nothing of it reaches the device.
TEST_F(AppEndToEndTest, WithTheShippedSettingsAnUnsignedListIsRefusedAndNothingOfItApplied) {
  std::string address = StartDevServer({{"version", {{"ver", "2"}, {"url", "{base_url}/"}}}});
  // PackContent works on a copy in the test folder, so the package's Content stays unchanged. The
  // altered text makes the server's content differ from what the package ships, and `signedList`
  // false adds --unsigned to the packing command.
  app_test::ContentToPack content;
  content.from = fs::path(VESPER_SOURCE_DIR) / "package" / "Content";
  content.changes = {{"Assets/Res/UI/Welcome.txt", "unsigned content"}};
  content.timestamp = 5;
  content.signedList = false;
  ASSERT_EQ(app_test::PackContent(content, folder / "assets", folder / "content"), "");
  // Guards the premise of the test: with a signature file present, a refusal further down would
  // not show that a missing signature is what was refused.
  ASSERT_FALSE(fs::exists(folder / "content/Android/versions.json.sig"));

  fs::path data = folder / "data";
  auto app = Start(kVesper, {"--headless", "--package-dir", kPackage.string(), "--data-dir", data.string(), "--server",
                             address, "--answer", "cancel", "--until-state", "InitHotFix", "--frames", "600"});
  ASSERT_EQ(app->Wait(), 0) << app->err;
  // Stopped on entering InitHotFix; the module of the package takes the launch on within that frame.
  EXPECT_TRUE(std::regex_search(app->out, std::regex("in launch state (InitHotFix|InitConfig)\n"))) << app->out;
  auto logs = LogFiles(data);
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = ReadFile(logs[0]);
  EXPECT_TRUE(Contains(log, "Version check failed: Version list signature: ")) << log;
  EXPECT_TRUE(Contains(log, "Manifests Version: 1.0.0")) << log;
  // is_empty with an error code gives false for a folder that does not exist, so the second half
  // is needed to accept a run that never made the DLC folder.
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(data / "persistent" / "DLC", ec) || !fs::exists(data / "persistent" / "DLC"));

  ASSERT_EQ(devserver->Stop(), 0);
  // The version list itself may be fetched, as it has to be read before it can be refused. Another
  // .json file answered with 200 would mean that the app went on to the manifests of the refused
  // list.
  for (const auto& line : Lines(devserver->out))
    EXPECT_FALSE(Contains(line, ".json 200") && !Contains(line, "versions.json")) << "manifest fetched: " << line;
}

// --offline is no network at all: a fresh data folder starts from the package's content, with
// neither a configuration request nor a version check (which, without an address, fails).
TEST_F(AppEndToEndTest, OfflineFirstLaunchUsesThePackageWithoutAnyRequest) {
  // No server is started here. A request would hit the closed proxy port and show up as a failure
  // message, so the checks below look for the absence of those messages in the output, the error
  // stream and the log.
  fs::path data = folder / "data";
  auto app = Start(kVesper, {"--headless", "--offline", "--data-dir", data.string(), "--package-dir", kPackage.string(),
                             "--until-state", "InitHotFix", "--frames", "300"});
  ASSERT_EQ(app->Wait(), 0) << app->err;
  EXPECT_TRUE(Contains(app->out, "in launch state InitHotFix")) << app->out;
  EXPECT_FALSE(Contains(app->out, "更新版本信息失败")) << app->out;
  EXPECT_FALSE(Contains(app->err, "Version check failed")) << app->err;
  auto logs = LogFiles(data);
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = ReadFile(logs[0]);
  EXPECT_TRUE(Contains(log, " [Log][] : OfflineMode: True\n")) << log;
  // The text means "getting version information". Its absence shows that the check was not even
  // begun, which is more than the absence of a failure message can show.
  EXPECT_FALSE(Contains(log, "获取版本信息")) << log;
}

// A data folder that cannot be made or written stops the app before any launch step, with one
// line naming the folder and the cause.
TEST_F(AppEndToEndTest, AnUnusableDataFolderIsOneClearErrorBeforeTheLaunch) {
  // A regular file used as a parent folder makes the creation of "plain-file/data" fail with "Not
  // a directory", whichever user runs the tests.
  WriteFile(folder / "plain-file", "x");
  struct Case {
    fs::path data;
    // Compared as the start of what follows "cannot be used: ", so an empty cause accepts any
    // reason. The /proc case uses this: only the folder's name and the fixed words are checked
    // there.
    std::string cause;
  } cases[] = {
      {folder / "plain-file" / "data", "Not a directory"},
      {"/proc/vesper-data", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.string());
    auto app = Start(kVesper, {"--headless", "--offline", "--data-dir", c.data.string(), "--package-dir",
                               kPackage.string(), "--frames", "5"});
    EXPECT_EQ(app->Wait(), 2);
    const auto lines = Lines(app->err);
    ASSERT_EQ(lines.size(), 1u) << app->err;
    EXPECT_EQ(lines[0].rfind("vesper: the data folder " + c.data.string() + " cannot be used: " + c.cause, 0), 0u)
        << lines[0];
    EXPECT_FALSE(Contains(app->out, "launch state")) << app->out;
    EXPECT_FALSE(Contains(app->out, "%")) << app->out;  // no progress: no launch step ran
  }
}

TEST_F(AppEndToEndTest, AnUnknownSceneOrLaunchStateListsTheValidNames) {
  const fs::path data = folder / "data";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--until-state", "Lobby"},
       "vesper: --until-state takes a launch state (GetResAddr, UpdateResourceFromNet, CheckExtractResource, "
       "InitHotFix, InitConfig, InitHall, StartGame, None), not \"Lobby\"\n"},
      {{"--scene", "Nowhere"},
       "vesper: cannot load the Nowhere scene: the package has no such scene (its scenes: Benchmark, CardTable, "
       "Launch)\n"},
  };
  // The error output is compared as a whole, so these messages must follow the program exactly: a
  // new launch state, or a new scene in the package, has to be added to the lists above in the
  // right place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args{"--headless", "--offline", "--data-dir", data.string(), "--package-dir",
                                  kPackage.string()};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    auto app = Start(kVesper, args);
    EXPECT_EQ(app->Wait(), 2);
    EXPECT_EQ(app->err, c.message);
  }
}

// Error lines follow each other without blank lines between them, and a scene without Main
// says so in the closing line instead of naming a launch state.
TEST_F(AppEndToEndTest, ErrorLinesAreNotSpacedAndARunWithoutMainSaysSo) {
  const fs::path data = folder / "data";
  // A number where logCulture is expected provokes a warning early in the run, which gives the
  // spacing checks below something to look at.
  auto launch = Start(kVesper, {"--headless", "--offline", "--data-dir", data.string(), "--package-dir",
                                kPackage.string(), "--frames", "3", "--config", SettingsFile({{"logCulture", 5}}).string()});
  ASSERT_EQ(launch->Wait(), 0) << launch->err;
  // Has to stop the test on failure: with an empty error output the check for blank lines would
  // pass without meaning, and front() on an empty string is undefined.
  ASSERT_TRUE(Contains(launch->err, "[Warning] Unknown logCulture")) << launch->err;
  EXPECT_FALSE(Contains(launch->err, "\n\n")) << launch->err;
  EXPECT_NE(launch->err.front(), '\n') << launch->err;

  auto table = Start(kVesper, {"--headless", "--offline", "--data-dir", data.string(), "--package-dir",
                               kPackage.string(), "--scene", "Benchmark", "--frames", "3"});
  ASSERT_EQ(table->Wait(), 0) << table->err;
  EXPECT_TRUE(Contains(table->out, "vesper: stopped after 3 frames; the scene Benchmark has no Main, so no launch ran\n"))
      << table->out;
}

TEST_F(AppEndToEndTest, HelpPrintsTheUsage) {
  auto app = Start(kVesper, {"--help"});
  ASSERT_EQ(app->Wait(), 0);
  EXPECT_EQ(app->out.rfind("usage: vesper", 0), 0u) << app->out;
  for (const char* option : {"--headless", "--frames N", "--data-dir DIR", "--package-dir DIR", "--config FILE",
                             "--offline", "--server URL", "--answer confirm|cancel"})
    EXPECT_TRUE(Contains(app->out, option)) << option;
  EXPECT_EQ(app->err, "");
}

TEST_F(AppEndToEndTest, HelpStatesTheRealDefaultDataFolder) {
  const std::pair<const char*, std::string> cases[] = {{"/xdg/data", "/xdg/data/vesper"},
                                                       {nullptr, "/home/tester/.local/share/vesper"}};
  // ChildProcess copies this process's environment when it is constructed, so the variables must
  // be set before Start. HOME stays the same for both cases, which shows that XDG_DATA_HOME wins
  // when it is set and that HOME is used when it is not.
  setenv("HOME", "/home/tester", 1);
  // The loop's `folder` hides the fixture's member of that name: here it is the default data
  // folder that the help text should state.
  for (const auto& [xdg, folder] : cases) {
    xdg ? setenv("XDG_DATA_HOME", xdg, 1) : unsetenv("XDG_DATA_HOME");
    auto app = Start(kVesper, {"--help"});
    ASSERT_EQ(app->Wait(), 0);
    EXPECT_TRUE(Contains(app->out, "here " + folder + ")")) << app->out;
  }
}

TEST_F(AppEndToEndTest, ABadCommandLineExitsWithStatus2AndSaysWhy) {
  // The messages are matched as the start of the error output, so an entry may stop early, as the
  // one for "0x960" does. The usage text must follow somewhere after it, and standard output must
  // stay empty. In the "-3" case the value begins with a dash and must still be read as the value
  // of --frames, not as an option.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--headless", "--bogus"}, "vesper: unknown option --bogus"},
      {{"--frames", "ten"}, "vesper: --frames takes a whole number of frames, not \"ten\""},
      {{"--frames", "-3"}, "vesper: --frames takes a whole number of frames, not \"-3\""},
      {{"--answer", "maybe"}, "vesper: --answer takes confirm or cancel, not \"maybe\""},
      {{"--headless", "--config"}, "vesper: --config needs a value"},
      {{"--scene", "../Launch"}, "vesper: --scene takes the plain name of a scene of the package"},
      {{"--screenshot"}, "vesper: --screenshot needs a value"},
      {{"--size", "540"}, "vesper: --size takes WIDTHxHEIGHT in pixels, 16 to 8192 each (e.g. 540x960), not \"540\""},
      {{"--size", "0x960"}, "vesper: --size takes WIDTHxHEIGHT in pixels"},
      {{"--screenshot-at", "0:a.png"}, "vesper: --screenshot-at takes FRAME:FILE with FRAME from 1, not \"0:a.png\""},
      {{"--screenshot-at", "12"}, "vesper: --screenshot-at takes FRAME:FILE with FRAME from 1, not \"12\""},
      {{"--frame-rate", "0"}, "vesper: --frame-rate takes a whole number of frames a second, 1 to 1000, not \"0\""},
      {{"--frame-rate", "2000"}, "vesper: --frame-rate takes a whole number of frames a second, 1 to 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto app = Start(kVesper, c.arguments);
    EXPECT_EQ(app->Wait(), 2);
    EXPECT_EQ(app->err.rfind(c.message, 0), 0u) << app->err;
    EXPECT_TRUE(Contains(app->err, "usage: vesper")) << app->err;
    EXPECT_EQ(app->out, "");
  }
}

TEST_F(AppEndToEndTest, AMissingOrBrokenSettingsFileExitsWithStatus2) {
  // Two different defects share one message: the first file breaks off after the colon and does
  // not parse, while the second is valid JSON but an array instead of an object.
  WriteFile(folder / "broken.json", "{\"AppChannel\": ");
  WriteFile(folder / "list.json", "[1, 2]");
  struct Case {
    fs::path file;
    std::string message;
  } cases[] = {
      {folder / "missing.json", "vesper: cannot read the settings file " + (folder / "missing.json").string()},
      {folder / "broken.json",
       "vesper: the settings file " + (folder / "broken.json").string() + " is not a JSON object"},
      {folder / "list.json", "vesper: the settings file " + (folder / "list.json").string() + " is not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    fs::path data = folder / "data";
    auto app =
        Start(kVesper, {"--headless", "--config", c.file.string(), "--data-dir", data.string(), "--frames", "5"});
    EXPECT_EQ(app->Wait(), 2);
    // Equality, not a prefix: unlike a bad command line, a bad settings file must not bring the
    // usage text with it.
    EXPECT_EQ(app->err, c.message + "\n");
    EXPECT_FALSE(fs::exists(data));  // nothing started, nothing written
  }
}

TEST_F(AppEndToEndTest, WithoutALogCultureSettingTheLogFollowsTheSystemLocale) {
  nlohmann::json settings = nlohmann::json::parse(ReadFile(kPackage / "settings.json"));
  // The key is removed altogether, so that the program has to fall back to the locale in its
  // environment.
  settings.erase("logCulture");
  WriteFile(folder / "settings.json", settings.dump());
  // LC_ALL outranks LC_TIME, and LC_TIME outranks LANG. Both must be gone, or a value from the
  // machine running the tests would decide instead of the LANG set here.
  unsetenv("LC_ALL");
  unsetenv("LC_TIME");
  setenv("LANG", "zh_CN.UTF-8", 1);
  fs::path data = folder / "data";
  auto app = Start(kVesper, {"--headless", "--offline", "--frames", "2", "--data-dir", data.string(), "--package-dir",
                             kPackage.string(), "--config", (folder / "settings.json").string()});
  ASSERT_EQ(app->Wait(), 0) << app->err;
  auto logs = LogFiles(data);
  ASSERT_EQ(logs.size(), 1u);
  // zh-CN: yyyy/M/d H:mm:ss, with "/", " " and ":" made "_" in the file name.
  EXPECT_TRUE(std::regex_match(logs[0].filename().string(),
                               std::regex(R"(\d{4}_\d{1,2}_\d{1,2}_\d{1,2}_\d{2}_\d{2}_Log\.txt)")))
      << logs[0];
  // The entries keep the separators that the file name cannot hold: a time of 9:07:02 stays so in
  // the line but becomes 9_07_02 in the name. Month, day and hour may have one digit, minute and
  // second always have two.
  const auto lines = Lines(ReadFile(logs[0]));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"(^\d{4}/\d{1,2}/\d{1,2} \d{1,2}:\d{2}:\d{2} \[)"))) << lines[0];
}

TEST_F(AppEndToEndTest, AnOfflineRunLeavesOneLogFileInTheLineFormat) {
  fs::path data = folder / "data";
  // Neither --package-dir nor --config is given, so this run also covers the package and settings
  // that the program finds by itself.
  auto app = Start(kVesper, {"--headless", "--offline", "--frames", "5", "--data-dir", data.string()});
  ASSERT_EQ(app->Wait(), 0) << app->err;
  EXPECT_TRUE(Contains(app->out, "vesper: stopped after 5 frames in launch state ")) << app->out;

  auto logs = LogFiles(data);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].parent_path(), data / "appdata/Vesper/Log");
  auto lines = Lines(ReadFile(logs[0]));
  ASSERT_FALSE(lines.empty());
  // Each line of the file has to match in full, so a message that spread over two lines would fail
  // the test as well. The second pair of brackets may be empty, as in "[Log][]".
  const std::regex format(
      R"(\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2} \[(Log|Warning|Error|Exception|Assert)\]\[.*?\] : .*)");
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, format)) << line;
  EXPECT_TRUE(Contains(lines[0], "[Log][] : Vesper ")) << lines[0];
  EXPECT_TRUE(Contains(lines[0], "data folder " + data.string())) << lines[0];
}

// A first launch with --offline on a fresh data folder plays content version 1 from the package: the
// module's lobby, a game started by a click, GM commands typed into the console, the end screen, and not
// one request (the configuration server named by --server sees none; any other host is unreachable).
TEST_F(AppEndToEndTest, OfflineAFreshDevicePlaysTheShippedGameWithoutARequest) {
  // The server runs with an empty configuration and is there only to be counted: its output shows
  // whether the app contacted it despite --offline.
  std::string address = StartDevServer(nlohmann::json::object());
  std::string erase;  // the console keeps the last command: nine backspaces clear "addcard 4"
  for (int i = 0; i < 9; ++i) erase += "+2 key Backspace\n";
  // The wait-log steps tie the input to what the module has logged, so a click is not sent before
  // the game is ready for it. The compiler joins the literals on each side of `erase` first, and
  // the backspaces then land between the second click on the field and the new text; without them
  // the console would send "addcard 4win".
  WriteFile(folder / "play.input",
            "wait-log HotFix: lobby shown\n"
            "+40 click 1010 650\n"         // once the loading view has gone (0.5 s after the hand-over)
            "wait-log HotFix: turn 1, your move\n"
            "+5 key F12\n"              // opens the GM console
            "+3 click 1570 1050\n"      // its field
            "+3 text addcard 4\n"
            "+2 key F12\n"              // sends
            "wait-log HotFix: GM addcard 4\n"
            "+5 key F12\n"
            "+3 click 1570 1050\n" +
                erase +
            "+3 text win\n"
            "+2 key F12\n"
            "wait-log HotFix: reward offered\n"
            "+5 click 960 840\n"         // take the reward
            "wait-log HotFix: game over: won\n"
            "+1 quit\n");
  const fs::path data = folder / "data";
  // No frame bound: --fast frames do not wait for the update check's worker, so on a loaded machine any
  // frame count could run out before the module starts. The script's quit ends the run; Wait kills a hang.
  auto app = Start(kVesper, {"--offline", "--fast", "--server", address, "--data-dir", data.string(), "--input",
                             (folder / "play.input").string()});
  // Allows 30 seconds instead of the default 20. A script stuck at a wait-log step is killed at
  // the limit, and Wait then returns -1, which fails here.
  ASSERT_EQ(app->Wait(std::chrono::seconds(30)), 0) << app->err;
  EXPECT_FALSE(Contains(app->out, "the input script did not end")) << app->out;
  auto logs = LogFiles(data);
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = ReadFile(logs[0]);
  for (const char* line : {"HotFix: module version 1", "HotFix: lobby shown for 玩家", "HotFix: GM addcard 4",
                           "HotFix: GM win", "HotFix: game over: won in turn 1"})
    EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
  ASSERT_EQ(devserver->Stop(), 0);
  // The one line is the address that the server prints at its start, so a second line would be a
  // request.
  EXPECT_EQ(Lines(devserver->out).size(), 1u) << "requests seen offline:\n" << devserver->out;
}

}  // namespace

namespace {

// Width and height from a PNG's header, or (0, 0).
std::pair<int, int> PngSize(const fs::path& file) {
  // A PNG starts with an 8-byte signature, then the length and type of the first chunk, 4 bytes
  // each, so the width is at byte 16 and the height at byte 20. The size test comes first because
  // compare throws when its start lies beyond the end of the text. A missing file reads as empty
  // and gives (0, 0).
  const std::string bytes = ReadFile(file);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // The bytes must be widened as unsigned: 1920 is stored as 00 00 07 80, and 0x80 as a signed
  // char would be negative and spoil the sum 7 * 256 + 128.
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

TEST_F(AppEndToEndTest, AHeadlessRunWritesAScreenshotOfTheSceneItOpened) {
  struct Case {
    std::vector<std::string> scene;
    std::string frames;
    // Size expected when a case names none; the CardTable case passes 540x960 to --size and
    // overrides it here to match.
    std::pair<int, int> size = {1920, 1080};
  } cases[] = {{{}, "20"}, {{"--scene", "Benchmark"}, "30"}, {{"--scene", "CardTable", "--size", "540x960"}, "25", {540, 960}}};
  for (const auto& c : cases) {
    // The frame count names the file, so the counts must differ between cases. With a repeated
    // one, a picture left by an earlier case could be measured in place of a new one.
    fs::path shot = folder / ("shot-" + c.frames + ".png");
    // On the fixed frame time, without waiting between frames (--fast implies --headless).
    std::vector<std::string> args{"--fast",       "--offline",   "--data-dir", (folder / "data").string(),
                                  "--screenshot", shot.string(), "--frames",   c.frames};
    args.insert(args.end(), c.scene.begin(), c.scene.end());
    auto app = Start(kVesper, args);
    ASSERT_EQ(app->Wait(), 0) << app->err;
    EXPECT_TRUE(Contains(app->out, "vesper: screenshot of frame " + c.frames + " written to " + shot.string()))
        << app->out;
    EXPECT_EQ(PngSize(shot), c.size);
  }
  // A scene that cannot be loaded must end the run with status 2 even when there is only a single
  // frame to play.
  auto missing = Start(kVesper, {"--headless", "--offline", "--data-dir", (folder / "data").string(), "--scene",
                                 "Nowhere", "--frames", "1"});
  EXPECT_EQ(missing->Wait(), 2);
  EXPECT_TRUE(Contains(missing->err, "vesper: cannot load the Nowhere scene")) << missing->err;
}

}  // namespace
