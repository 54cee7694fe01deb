#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launch/LaunchFixture.h"
#include "scripthost/ScriptTestSupport.h"
#include "common/HashAlgorithm.h"
#include "common/UtilsClass.h"
#include "dotnet/MonoRuntime.h"
#include "launch/Logger.h"
#include "platform/JavaCallRecord.h"
#include "jni/JavaClass.h"
#include "jni/JavaRuntime.h"
#include "versioning/PackedContent.h"

using testing_support::LaunchFixture;
using Vesper::Main;
using State = Main::State;

namespace {

// The launch scene offline, with a content version whose module asset holds `module`'s bytes.
struct LaunchWithModule : LaunchFixture {
  std::string moduleBytes;

  explicit LaunchWithModule(std::string bytes) : LaunchFixture(nlohmann::json{{"offline", true}}), moduleBytes(bytes) {
    testing_support::ContentVersion content;
    content.files[Main::HotFixAssetPath] = moduleBytes;
    testing_support::PackVersion(dataDir / "work", dataDir / "pkg", content);
    LaunchOfflineOn(dataDir / "pkg/Android");
  }
  static std::string Module(const std::string& name) {
    auto bytes = testing_support::ReadModule(name);
    return {bytes.begin(), bytes.end()};
  }
  // Messages from the first one starting with `first` on, in log order.
  // The last exception logged: its message, a line break and its stack trace ("" when none).
  std::string LastException() const {
    const auto exceptions = log.OfType(engine::LogType::Exception);
    return exceptions.empty() ? "" : exceptions.back().message + "\n" + exceptions.back().stackTrace;
  }
  std::vector<std::string> From(const std::string& first) const {
    std::vector<std::string> found;
    for (const auto& record : log.records())
      if (!found.empty() || record.message.rfind(first, 0) == 0) found.push_back(record.message);
    return found;
  }
};

// The sample module alone, without the game's content: it still takes the launch to its end, and says
// what it misses.
TEST(HotFixLoadingTest, TheSampleModuleTakesTheLaunchThroughConfigHallAndGameToNone) {
  LaunchWithModule f(LaunchWithModule::Module("HotFix"));
  f.Frames(5);
  std::vector<std::uint8_t> raw(f.moduleBytes.begin(), f.moduleBytes.end());
  auto lines = f.From("load dll Length=");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "load dll Length=" + std::to_string(raw.size()) +
                          ", MD5=" + Vesper::UtilsClass::GetHash(Vesper::HashAlgorithm::MD5(), raw));
  EXPECT_EQ(lines[1], "load dll True, load pdb False");
  EXPECT_NE(lines[2].find("just-in-time"), std::string::npos);
  EXPECT_EQ(lines[3], "HotFix: module version 1");
  EXPECT_EQ(lines[4], "HotFix: StartHotFix on Main for Android");
  f.Frames(30);
  EXPECT_EQ(f.main().state(), State::None);
  EXPECT_TRUE(f.Logged(engine::LogType::Error,
                       "Error when loading 'Assets/Game/Config/Deck.json': neither the content nor the app package has it"));
  EXPECT_TRUE(f.Logged(engine::LogType::Log, "HotFix: content version 0, 0 cards"));

  // The shell's calls by name reach the module's static methods.
  f.engine->SetAppPaused(true);
  f.main().InvokeMethod("SendGM", std::vector<dotnet::ScriptValue>{std::string("gold 100")});
  EXPECT_TRUE(f.Logged(engine::LogType::Log, "HotFix: paused"));
  EXPECT_TRUE(f.Logged(engine::LogType::Warning,
                       "HotFix: GM command \"gold 100\" not taken (addcard N, win, lose; in a game)"));
}

TEST(HotFixLoadingTest, EmptyAndTruncatedModulesEndWithTheLoadErrorAndNoRegistrations) {
  std::string good = LaunchWithModule::Module("HotFix");
  for (const std::string& bytes : {std::string(), good.substr(0, good.size() / 3)}) {
    LaunchWithModule f(bytes);
    f.Frames(8);
    EXPECT_EQ(f.main().state(), State::InitHotFix) << bytes.size();
    bool reported = false;
    for (const auto& record : f.log.OfType(engine::LogType::Error))
      reported |= record.message.rfind("加载热更DLL错误：\n", 0) == 0;
    EXPECT_TRUE(reported) << bytes.size();
    ASSERT_NE(f.main().appdomain, nullptr);
    EXPECT_FALSE(f.main().appdomain->hasModule());
    EXPECT_EQ(f.main().appdomain->registries().adaptorCount(), 0u) << "InitializeScriptRuntime must not run";
    EXPECT_EQ(f.main().appdomain->registries().redirectionCount(), 0u);
    f.main().InvokeMethod("SendGM");  // the domain holds no module: an error line, no crash
  }
}

// Module bytes run only from a bundle that matches its manifest: a bundle changed on the device
// after it was installed (one byte, same size) is refused, the module is not loaded and nothing of
// it runs.
TEST(HotFixLoadingTest, AModuleFromABundleThatNoLongerMatchesItsManifestIsNotLoaded) {
  LaunchWithModule f(LaunchWithModule::Module("HotFix"));
  int tampered = 0;
  for (const auto& entry : std::filesystem::directory_iterator(f.dataDir / "pkg/Android")) {
    if (entry.path().extension() != ".bundle") continue;
    std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
    const auto middle = static_cast<std::streamoff>(entry.file_size() / 2);
    char byte = 0;
    file.seekg(middle);
    file.get(byte);
    file.seekp(middle);
    file.put(static_cast<char>(byte ^ 0x5A));
    ++tampered;
  }
  ASSERT_GT(tampered, 0);
  f.Frames(8);
  EXPECT_EQ(f.main().state(), State::InitHotFix);
  bool refused = false;
  for (const auto& record : f.log.OfType(engine::LogType::Error))
    refused |= record.message.find("hash") != std::string::npos;
  EXPECT_TRUE(refused) << testing::PrintToString(f.From(""));
  EXPECT_FALSE(f.Logged(engine::LogType::Log, "HotFix: StartHotFix on Main for Android"));
  ASSERT_NE(f.main().appdomain, nullptr);
  EXPECT_FALSE(f.main().appdomain->hasModule());
}

TEST(HotFixLoadingTest, AnEntryThatThrowsIsLoggedWithItsManagedStackAndTheLaunchWaits) {
  LaunchWithModule f(LaunchWithModule::Module("ThrowingEntry"));
  f.Frames(8);
  EXPECT_EQ(f.main().state(), State::InitHotFix);
  const std::string trace = f.LastException();
  EXPECT_NE(trace.find("System.InvalidOperationException: the entry failed"), std::string::npos) << trace;
  EXPECT_NE(trace.find("at HotFix.Program.StartHotFix"), std::string::npos) << trace;
  f.Frames(2);  // the app keeps running
}

TEST(HotFixLoadingTest, AnEntryOverflowingTheStackIsLoggedAsItsManagedExceptionAndTheLaunchWaits) {
  // As in the app: the .NET runtime first, then the JVM (the platform objects start it), both running
  // when the module is entered.
  engine::Expected<MonoDomain*> root = dotnet::MonoRuntime::EnsureStarted();
  ASSERT_TRUE(root.ok()) << root.error();
  javabridge::JavaClass::Find("com.Larkspur.Fenwick.MainActivity");
  ASSERT_TRUE(javabridge::JavaRuntime::IsRunning());
  LaunchWithModule f(LaunchWithModule::Module("RecursingEntry"));
  f.Frames(8);
  EXPECT_EQ(f.main().state(), State::InitHotFix);
  const std::string trace = f.LastException();
  EXPECT_NE(trace.find("System.StackOverflowException"), std::string::npos) << trace;
  EXPECT_NE(trace.find("at HotFix.Program.Descend"), std::string::npos) << trace.substr(0, 2000);
  f.Frames(2);
}

// The device holds a downloaded content version (2000) over the package's (1000), each with its own
// module; the record of the previous run says how many runs in a row crashed after loading version 2000's.
struct LaunchAfterCrashes : LaunchFixture {
  explicit LaunchAfterCrashes(int crashesBefore) : LaunchFixture(nlohmann::json{{"offline", true}}) {
    testing_support::ContentVersion package, downloaded;
    package.files[Main::HotFixAssetPath] = LaunchWithModule::Module("EntryProbe");
    downloaded.version = "1.0.1";
    downloaded.timestamp = 2000;
    downloaded.files[Main::HotFixAssetPath] = LaunchWithModule::Module("ThrowingEntry");
    testing_support::PackVersion(dataDir / "work", dataDir / "pkg", package);
    testing_support::PackVersion(dataDir / "work", dataDir / "dl", downloaded);
    std::filesystem::create_directories(dataDir / "persistent/DLC");
    for (const auto& file : std::filesystem::directory_iterator(dataDir / "dl/Android"))
      std::filesystem::copy(file.path(), dataDir / "persistent/DLC" / file.path().filename(),
                            std::filesystem::copy_options::recursive);
    const std::filesystem::path record = std::filesystem::path(engine->app().dataPath) / "Vesper/LastRun.txt";
    std::filesystem::create_directories(record.parent_path());
    std::ofstream(record) << "started=1\nphase=module\nversion=2000\ncrashes=" << crashesBefore
                          << "\nend=crashed\nsignal=11\nat=2\n";
    LaunchOfflineOn(dataDir / "pkg/Android");
  }
};

TEST(HotFixLoadingTest, AfterTwoModuleCrashesInARowTheLaunchRunsTheContentVersionBefore) {
  struct Case {
    int crashesBefore;  // counted in the record of the previous run, which crashed too
    bool fallsBack;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.crashesBefore);
    LaunchAfterCrashes f(c.crashesBefore);
    ASSERT_EQ(f.versions->timestamp(), 2000);
    f.Frames(8);
    EXPECT_EQ(f.Logged(engine::LogType::Warning, "Falling back from content version 2000 to 1000"), c.fallsBack);
    EXPECT_EQ(f.Logged(engine::LogType::Log, "entry ran on Main for Android"), c.fallsBack);
    EXPECT_EQ(f.versions->timestamp(), c.fallsBack ? 1000 : 2000);
    Vesper::Logger::ResetForNewProcess();
  }
}

TEST(HotFixLoadingTest, AModuleSetsTheLaunchChoicesDrivesTheLoadingViewAndReportsToTheSDKs) {
  LaunchWithModule f(LaunchWithModule::Module("ShellProbe"));
  f.Frames(5);
  EXPECT_TRUE(f.Logged(engine::LogType::Log, "ShellProbe: Product TapTap module-key|True True|InitHotFix")) << "no exception on the way";
  // The publisher's activity got the module's calls argument by argument, a null text as Java null.
  std::vector<std::string> reported;
  std::istringstream calls(platform_tests::TakeJavaCalls());
  for (std::string line; std::getline(calls, line);)
    if (line.starts_with("ArdentActivity#") && line.find(".<init>") == std::string::npos)
      reported.push_back(line.substr(line.find('.') + 1));
  EXPECT_EQ(reported, (std::vector<std::string>{
                          R"(onLogin(String "Quill", String "guest", String "u-17", int 12, String "v3"))",
                          R"(onGetItem(String "gold", int 5, String "coin"))",
                          R"(gameLevel(int 1, String "3-2"))",
                          R"(onGetItem(null, int 0, String ""))",
                          R"(onLogin(null, String "guest", null, int 1, null))",
                          R"(gameLevel(int 0, null))",
                          "onLogout()",
                      }));
  EXPECT_EQ(f.main().key, "module-key");
  EXPECT_EQ(f.main().baseUrlType, Main::BaseUrlType::Product);
  EXPECT_EQ(f.main().AppChannel, Main::ChannelType::TapTap);
}

// The guide's first example: the entry itself jumps on; the launch must not fall back to InitConfig.
TEST(HotFixLoadingTest, AnEntryThatJumpsToTheGameKeepsItsStateAndTheViewHides) {
  LaunchWithModule f(LaunchWithModule::Module("EagerEntry"));
  f.Frames(5);
  ASSERT_TRUE(f.Logged(engine::LogType::Log, "EagerEntry: jumped"));
  EXPECT_EQ(f.main().state(), State::None);
  f.Frames(8, 0.1);
  EXPECT_FALSE(f.view().screenShown());
}

}  // namespace
