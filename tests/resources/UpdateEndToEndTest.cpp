// The whole update run against a development server: content v1 packed into the app package
// and v2 onto the server with vesper-pack (signed), an engine on a manual clock, dialogs
// answered from the test.
#include <ostream>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>

#include "resources/UpdateFixture.h"
#include "support/RandomBytes.h"
#include "versioning/PackedContent.h"
#include "resources/Bundle.h"
#include "versioning/loading/AssetLoadable.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/ops/DownloadFiles.h"

namespace fs = std::filesystem;
using devserver::Fault;
using testing_support::ReadWholeFile;
using namespace std::chrono_literals;

namespace {

// The same length and seed must give the same bytes: tests rebuild the expected content with a
// second call, and an asset repeated in a later version has to leave its bundle unchanged.
std::string Noise(size_t length, unsigned seed) { return testing_support::RandomBytes(length, seed); }

// Fixture for full update runs: v1 lies in the app package, v2 on the server, and the device's
// download folder starts empty. A test may spoil the server or pack a v3, calls StartRun, answers
// the dialogs, waits for `completions` to rise and then compares the download folder with the
// server. Members are public because the parameterized cases further down work on the fixture from
// lambdas outside the class.
class UpdateEndToEndTest : public ::testing::Test, public testing_support::UpdateFixture {
 public:
  void SetUp() override {
    Prepare();
    // The key pair comes first: PackInto signs with the private half, and the public half goes
    // into the engine settings before the version manager is made.
    Pack("--gen-key", dir / "key.pem");
    publicKey_ = ReadWholeFile(dir / "key.pem.pub");
    while (!publicKey_.empty() && std::isspace(static_cast<unsigned char>(publicKey_.back()))) publicKey_.pop_back();

    const std::map<std::string, std::string> v1 = {
        {"Assets/Res/UI/Login.txt", "login v1"},
        {"Assets/Res/UI/Background.bytes", Noise(300'000, 1)},
        {"Assets/Res/Common/Strings.txt", "common strings"},
        {"Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", Noise(200'000, 2)},
    };
    // v2 changes one asset in the ui bundle and the one in the hotfix bundle, and leaves the
    // common strings alone. An update from the package therefore fetches two bundles.
    auto v2 = v1;
    v2["Assets/Res/UI/Login.txt"] = "login v2";
    v2["Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"] = Noise(220'000, 3);
    PackInto("1.0.0", 1000, v1, dir / "package");
    PackInto("2.0.0", 2000, v2, dir / "server");
    StartServer();

    engine->app() = engine::AppInfo::UnderDataRoot(dir / "data", dir / "package", "1.0.0");
    engine->settings()["versionListPublicKey"] = publicKey_;
    AddUpdater();  // makes the version manager from the app's folders and settings
    Versions().set_downloadURL(server->ContentUrl());
    Frame();
  }
  void TearDown() override { CleanUp(); }

  // Runs the packing tool through the shell. `more` is appended as it stands, so the caller quotes
  // its own values. A failing command prints the collected log, but the assertion leaves only this
  // helper; the caller goes on with the failure recorded.
  void Pack(const std::string& option, const fs::path& value, const std::string& more = {}) {
    const std::string command = std::string(VESPER_BUILD_DIR) + "/bin/vesper-pack " + option + " '" + value.string() +
                                "'" + more + " >> '" + (dir / "pack.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(dir / "pack.log");
  }
  void PackInto(const std::string& version, int64_t timestamp, const std::map<std::string, std::string>& files,
                const fs::path& out) {
    // One asset folder per version, never emptied here: packing the same version twice in a test
    // would mix the files of both calls.
    const fs::path assets = dir / ("assets-" + version);
    for (const auto& [path, bytes] : files) {
      fs::create_directories((assets / path).parent_path());
      std::ofstream(assets / path, std::ios::binary) << bytes;
    }
    std::string builds = testing_support::kBuildDescription;
    // Fills in the first "VERSION", 7 characters long, in the description. The text must contain
    // it, because replace throws when given the position of a failed search.
    builds.replace(builds.find("VERSION"), 7, version);
    const fs::path buildsFile = dir / ("builds-" + version + ".json");
    std::ofstream(buildsFile) << builds;
    Pack("--assets", assets,
         " --builds '" + buildsFile.string() + "' --out '" + out.string() + "' --key '" + (dir / "key.pem").string() +
             "' --timestamp " + std::to_string(timestamp));
  }

  fs::path DownloadFolder() const { return dir / "data" / "persistent" / "DLC"; }
  fs::path ServerFolder() const { return dir / "server" / "Android"; }
  // Gives bare names in sorted order, without going into subfolders. A folder that does not exist
  // counts as empty, which is the case before anything has been downloaded.
  std::set<std::string> FilesIn(const fs::path& folder) const {
    std::set<std::string> names;
    if (fs::exists(folder))
      for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  // v2's files that the package does not hold: what the update must fetch.
  std::set<std::string> ChangedFiles() const {
    // Works because a file's name changes with its content, so a bundle equal in both folders
    // drops out. The list has the same name on both sides and drops out too, which is why
    // ExpectUpdated adds it again. For v2 three names remain: the manifest and the ui and hotfix
    // bundles.
    std::set<std::string> changed;
    const auto packaged = FilesIn(dir / "package" / "Android");
    for (const auto& name : FilesIn(dir / "server" / "Android"))
      if (!packaged.count(name) && name != "versions.json.sig") changed.insert(name);
    return changed;
  }
  // Finds the served file named `name`, an underscore, a hash and ".bundle", among those the
  // package lacks. The result is empty when that bundle did not change or is no longer in the
  // server folder, so call it before removing a file.
  std::string ServerBundle(const std::string& name) const {
    for (const auto& file : FilesIn(dir / "server" / "Android"))
      if (file.rfind(name + "_", 0) == 0 && file.ends_with(".bundle") && ChangedFiles().count(file)) return file;
    return {};
  }

  // `completions` adds up over all runs of a test and is not reset, so a second run is awaited
  // with a count of 2.
  void StartRun() {
    updater->StartUpdate([this] { ++completions; });
  }
  // Waits for the size question and answers it.
  void AnswerSizeDialog(bool download) {
    // The assertions here leave only this helper. When no dialog comes or it is another one,
    // nothing is answered, and the caller's wait for completion is what stops the test.
    auto dialog = WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->content().rfind("发现更新(", 0), 0u) << dialog->content();
    dialog->Close(download);
  }
  // Null when no dialog appeared, so callers check before using it. A dialog with another text is
  // recorded as a failure but still returned.
  std::shared_ptr<versioning::Dialog> WaitForFailureDialog() {
    auto dialog = WaitForDialog();
    if (dialog) {
      EXPECT_EQ(dialog->content(), "下载失败！请检查网络状态后重试。");
    }
    return dialog;
  }
  size_t Requests(const std::string& file) const { return server->RequestCount("/Android/" + file); }
  bool LogContains(const std::string& part) const { return log.CountLinesContaining(part) > 0; }

  // The folder must match exactly: a leftover partial file or a bundle of an older version fails
  // this as surely as an absent one. After the update to v2 that means five names, three changed
  // files and two lists. The changed files are worked out from what the server holds now, so the
  // check serves v3 as well.
  void ExpectUpdated(const std::string& version = "2.0.0") {
    std::set<std::string> expected = ChangedFiles();
    expected.insert("versions.json");
    expected.insert("versions.complete.json");  // the complete version is the fallback now
    EXPECT_EQ(FilesIn(DownloadFolder()), expected);
    EXPECT_TRUE(ReadWholeFile(DownloadFolder() / "versions.json") ==
                ReadWholeFile(dir / "server" / "Android" / "versions.json"));
    EXPECT_EQ(Versions().manifestsVersion(), version);
  }

  // The bytes of an asset as the device's current version data loads them; the load error
  // when it fails.
  std::string LoadText(const std::string& path) {
    auto asset = Bundle::Install(Versions()).LoadAsset(path, engine::AssetType::RawBytes);
    if (!asset) return "(unknown asset)";
    // The bytes are copied out before Release, since they belong to the asset and may go away with
    // it.
    std::string text = asset->error().empty()
                           ? std::string(reinterpret_cast<const char*>(asset->bytes().data()), asset->bytes().size())
                           : "error: " + asset->error();
    asset->Release();
    for (int frame = 0; frame < 3; ++frame) Frame();  // the pump unloads it
    return text;
  }
  // Differs from v1 and v2 in the same two assets, so v3 again replaces the ui and hotfix bundles
  // and keeps the common one from the package.
  std::map<std::string, std::string> V3() const {
    return {{"Assets/Res/UI/Login.txt", "login v3"},
            {"Assets/Res/UI/Background.bytes", Noise(300'000, 1)},
            {"Assets/Res/Common/Strings.txt", "common strings"},
            {"Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", Noise(230'000, 4)}};
  }

  std::string publicKey_;
  int completions = 0;
};

// A skipped content download leaves the device on v3's list without v3's bundles: a run that
// cannot fetch them (no content address) runs the last complete version, v2, as a whole; a
// run that can fetch them stays on v3 (bundles come on demand); the files of v2 stay until v3
// is complete, and go then.
TEST_F(UpdateEndToEndTest, ASkippedDownloadKeepsTheLastCompleteVersionForARunThatCannotFetch) {
  StartRun();
  AnswerSizeDialog(true);
  ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
  ExpectUpdated();
  const auto v2Files = FilesIn(DownloadFolder());

  // The server folder is emptied first; otherwise v2's files would stay beside v3's and
  // ChangedFiles would count both.
  fs::remove_all(ServerFolder());
  PackInto("3.0.0", 3000, V3(), dir / "server");
  StartRun();
  AnswerSizeDialog(false);
  ASSERT_TRUE(RunUntil([&] { return completions == 2; }));
  EXPECT_EQ(Versions().timestamp(), 3000);  // online: v3, its bundles fetched on demand
  EXPECT_FALSE(Versions().IsContentComplete());
  // The current list has moved on to 3000, while the record of the last complete version stays at
  // 2000 because v3's bundles were not fetched.
  EXPECT_EQ(Versions().completeTimestamp(), 2000);
  for (const auto& file : v2Files) EXPECT_TRUE(FilesIn(DownloadFolder()).count(file)) << file << " was cleared";

  // Without a content address a missing bundle is nowhere: never a relative path.
  Versions().set_downloadURL("");
  const std::string nowhere = LoadText("Assets/Res/UI/Login.txt");
  EXPECT_NE(nowhere.find("no content address"), std::string::npos) << nowhere;

  // The next run cannot fetch: after the failed check it runs v2, and says so.
  StartRun();
  auto failed = WaitForDialog();
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->content(), "更新版本信息失败，请检测网络链接后重试。");
  // Declining the retry lets the run finish without new version data, and this is where the
  // fallback to v2 happens.
  failed->Close(false);
  ASSERT_TRUE(RunUntil([&] { return completions == 3; }));
  EXPECT_EQ(Versions().timestamp(), 2000);
  EXPECT_EQ(Versions().manifestsVersion(), "2.0.0");
  EXPECT_TRUE(LogContains("Running the last complete content 2.0.0 (list 2000) instead of content 3.0.0 (list 3000)"));
  // Both changed bundles are read, to show that v2 runs as a whole and not as a mix with v3.
  EXPECT_EQ(LoadText("Assets/Res/UI/Login.txt"), "login v2");
  EXPECT_EQ(LoadText("Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"), Noise(220'000, 3));

  // With the address back, the run goes on with v3; once complete it is the fallback and v2's
  // files go.
  Versions().set_downloadURL(server->ContentUrl());
  StartRun();
  // The size question comes again although v3's list was already seen, because its bundles are
  // still not on the device.
  AnswerSizeDialog(true);
  ASSERT_TRUE(RunUntil([&] { return completions == 4; }));
  ExpectUpdated("3.0.0");
  EXPECT_EQ(Versions().completeTimestamp(), 3000);
  EXPECT_EQ(LoadText("Assets/Res/UI/Login.txt"), "login v3");
}

TEST_F(UpdateEndToEndTest, TheUpdateBringsTheDownloadFolderToTheServersVersion) {
  StartRun();
  AnswerSizeDialog(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  ExpectUpdated();

  const auto& messages = listener.messages;
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages.front(), "获取版本信息...");
  EXPECT_EQ(messages.back(), "更新完成");
  // The first and last messages are checked above, so the loop covers only those in between.
  for (size_t i = 1; i + 1 < messages.size(); ++i)
    EXPECT_TRUE(messages[i].rfind("加载中...", 0) == 0 || messages[i].rfind("发现更新(", 0) == 0) << messages[i];
  EXPECT_EQ(listener.progress.back(), 1.0f);
  EXPECT_FALSE(LogContains("public key"));  // signed and checked

  // The next start finds the device current: no question, nothing fetched.
  const size_t requests = server->TotalRequestCount();
  // The old engine is gone before a new one opens the same data folder, as in a restart of the
  // app. The clock's address is taken before its ownership moves into the engine, because the test
  // still has to drive it.
  engine.reset();
  auto newClock = std::make_unique<engine::ManualClock>();
  clock = newClock.get();
  engine = std::make_unique<engine::Engine>(std::move(newClock),
                                            engine::AppInfo::UnderDataRoot(dir / "data", dir / "package", "1.0.0"));
  engine->log().SetDefaultHandler(nullptr);
  engine->settings()["versionListPublicKey"] = publicKey_;
  listener = {};
  AddUpdater();
  Versions().set_downloadURL(server->ContentUrl());
  Frame();
  StartRun();
  // Ends on a dialog as well as on completion, so an unwanted question shows up in the next check
  // and not as a long wait. `completions` still holds the 1 of the first run.
  ASSERT_TRUE(RunUntil([&] { return completions > 1 || Versions().dialogs().current(); }));
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(listener.messages, (std::vector<std::string>{"获取版本信息...", "更新完成"}));
  EXPECT_EQ(server->TotalRequestCount(), requests + 2);  // the list and its signature
}

// The run's progress never falls (the check, the version files, the size question, the content
// and the clearing each fill their own span), and under the size question the tip names it.
TEST_F(UpdateEndToEndTest, TheProgressNeverFallsAndTheTipNamesTheSizeQuestion) {
  StartRun();
  auto dialog = WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->content().rfind("发现更新(", 0), 0u) << dialog->content();
  // Cuts the text after the first closing bracket, leaving the part with the size, which the tip
  // must repeat word for word.
  const std::string size = dialog->content().substr(0, dialog->content().find(')') + 1);
  EXPECT_EQ(listener.messages.back(), size + "，等待确认下载...");
  ASSERT_FALSE(listener.progress.empty());
  EXPECT_LT(listener.progress.back(), 0.5f);  // the content is still to come
  dialog->Close(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  // Equal neighbours are allowed; a single step down anywhere in the run fails.
  EXPECT_TRUE(std::is_sorted(listener.progress.begin(), listener.progress.end()))
      << testing::PrintToString(listener.progress);
  EXPECT_EQ(listener.progress.back(), 1.0f);
}

// A bundle whose hash the download checked as it arrived is not hashed again before it is used,
// in this run or the next.
TEST_F(UpdateEndToEndTest, InHashModeTheDownloadedBundlesAreTrustedOnArrival) {
  // Has to be set before the run starts, since the run is what uses it.
  updater->verifyMode = versioning::VerifyMode::Hash;
  StartRun();
  AnswerSizeDialog(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  ExpectUpdated();
  size_t bundles = 0;
  for (const auto& [name, loaded] : Versions().manifests())
    for (const auto& bundle : loaded.manifest.bundles()) {
      const fs::path file = DownloadFolder() / bundle.NameWithHash();
      // Bundles that came with the package are not in the download folder and are passed over.
      if (!fs::exists(file)) continue;
      ++bundles;
      EXPECT_TRUE(Versions().fileChecks()->IsTrusted(file, bundle.size, bundle.hash)) << file;
    }
  // Without this count the loop would also pass if it had found no downloaded bundle at all.
  EXPECT_EQ(bundles, 2u);  // ui and hotfix changed
}

TEST_F(UpdateEndToEndTest, AFileAnswering500FailsTheDownloadAndRetryFetchesOnlyIt) {
  const std::string ui = ServerBundle("ui");
  const std::string hotfix = ServerBundle("hotfix");
  ASSERT_FALSE(ui.empty());
  // No `times` is given here; the fault is taken away with ClearFaults before the retry.
  server->AddFault("/Android/" + ui, Fault{.status = 500});
  StartRun();
  AnswerSizeDialog(true);
  auto failed = WaitForFailureDialog();
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->confirmCaption(), "确定");
  EXPECT_EQ(failed->cancelCaption(), "取消");
  EXPECT_TRUE(LogContains("部分文件下载失败。"));
  // One request each: the failing file is not tried again until the user confirms, and its failure
  // does not keep the other file from being fetched.
  EXPECT_EQ(Requests(ui), 1u);
  EXPECT_EQ(Requests(hotfix), 1u);

  server->ClearFaults();
  failed->Close(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  EXPECT_EQ(Requests(ui), 2u);
  EXPECT_EQ(Requests(hotfix), 1u);
  ExpectUpdated();
}

TEST_F(UpdateEndToEndTest, ADroppedConnectionIsResumedWithARangeRequest) {
  const std::string ui = ServerBundle("ui");
  // The ui bundle holds 300,000 bytes of noise, so the cut at 120,000 falls inside the transfer.
  server->AddFault("/Android/" + ui, Fault{.dropAfterBytes = 120'000, .times = 1});
  StartRun();
  AnswerSizeDialog(true);
  auto failed = WaitForFailureDialog();
  ASSERT_NE(failed, nullptr);
  failed->Close(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  ExpectUpdated();
  std::vector<std::string> ranges;
  for (const auto& record : server->Requests())
    if (record.path == "/Android/" + ui) ranges.push_back(record.range);
  // The first request asks for the whole file. Bytes 0 to 119,999 arrived before the cut, so the
  // second one starts at offset 120,000, and ExpectUpdated has shown that the joined file is in
  // place.
  EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=120000-"}));
}

TEST_F(UpdateEndToEndTest, CancellingTheDownloadWarnsForEachFileAndQuitEndsTheApp) {
  const std::string ui = ServerBundle("ui");
  const std::string hotfix = ServerBundle("hotfix");
  // Both answers are held back for 3 seconds, so neither file can be finished when the cancel
  // comes.
  server->AddFault("/Android/" + ui, Fault{.delay = 3s});
  server->AddFault("/Android/" + hotfix, Fault{.delay = 3s});
  StartRun();
  AnswerSizeDialog(true);
  std::shared_ptr<versioning::DownloadFiles> download;
  ASSERT_TRUE(RunUntil([&] {
    // The content download is picked out among the running operations by its type and its two
    // files, ui and hotfix. The pointer is kept once found, and the wait goes on until the server
    // has seen both requests.
    for (const auto& operation : Versions().operations().running())
      if (auto files = std::dynamic_pointer_cast<versioning::DownloadFiles>(operation);
          files && files->files.size() == 2)
        download = files;
    return download && server->RequestCount("/Android/" + ui) && server->RequestCount("/Android/" + hotfix);
  }));
  download->Cancel();
  EXPECT_EQ(download->error(), "User Cancel.");
  EXPECT_EQ(CountLog("Warning: Cancel Download " + server->ContentUrl() + "Android/" + ui + "."), 1u);
  EXPECT_EQ(CountLog("Warning: Cancel Download " + server->ContentUrl() + "Android/" + hotfix + "."), 1u);

  auto failed = WaitForFailureDialog();
  ASSERT_NE(failed, nullptr);
  failed->Close(false);  // "取消": quit the application
  Frame();
  EXPECT_TRUE(engine->quitRequested());
  // Leaving after a failed update must be visible to whoever started the app, hence not 0; the
  // completion callback must not run either.
  EXPECT_NE(engine->exitCode(), 0);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(fs::exists(DownloadFolder() / ui));
}

TEST_F(UpdateEndToEndTest, ATamperedBundleIsRefusedAndNothingOfItIsLeftInPlace) {
  const std::string ui = ServerBundle("ui");
  const fs::path served = dir / "server" / "Android" / ui;
  std::string bytes = ReadWholeFile(served);
  // XOR with a value other than zero is sure to change the byte. The length stays the same, so a
  // comparison of sizes would miss it and only the hash tells.
  bytes[bytes.size() / 2] ^= 0x5a;  // same size, other content
  std::ofstream(served, std::ios::binary | std::ios::trunc) << bytes;
  StartRun();
  AnswerSizeDialog(true);
  auto failed = WaitForFailureDialog();
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(LogContains("部分文件下载失败。"));
  EXPECT_FALSE(fs::exists(DownloadFolder() / ui));
  EXPECT_FALSE(fs::exists(DownloadFolder() / (ui + ".tmp")));
  // The refusal concerns the one file; the hotfix bundle that arrived intact stays.
  EXPECT_TRUE(fs::exists(DownloadFolder() / ServerBundle("hotfix")));
  failed->Close(false);
  Frame();
  EXPECT_TRUE(engine->quitRequested());
}

// One way for a download to fail: `spoil` damages the server's side for the given file before the
// run, and `cause` is a piece of text the log line must contain.
struct FailureReasonCase {
  const char* label;
  std::function<void(UpdateEndToEndTest&, const std::string& file)> spoil;
  const char* cause;
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const FailureReasonCase& c, std::ostream* os) { *os << c.label; }

// The parameter is added through the interface class because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class FailureReasonTest : public UpdateEndToEndTest, public ::testing::WithParamInterface<FailureReasonCase> {};

// Each failed file is named once in the log with what went wrong, beside the operation's text.
TEST_P(FailureReasonTest, AFailedFileIsLoggedOnceWithItsNameAndCause) {
  // The name is looked up before the server is spoiled: in the case that deletes the file, a later
  // lookup would find nothing.
  const std::string ui = ServerBundle("ui");
  GetParam().spoil(*this, ui);
  StartRun();
  AnswerSizeDialog(true);
  ASSERT_NE(WaitForFailureDialog(), nullptr);
  const std::string prefix = "Error: Download of " + ui + " failed: ";
  const std::vector<std::string> logLines = log.Lines();
  std::vector<std::string> lines;
  for (const auto& line : logLines)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(logLines);
  EXPECT_NE(lines[0].find(GetParam().cause), std::string::npos) << lines[0];
  // Counts failure lines for files of any name, so the hotfix bundle, which downloads normally,
  // must not have one.
  EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                          [](const std::string& line) { return line.rfind("Error: Download of ", 0) == 0; }),
            1);
}

// The label becomes the last part of each test's name, so labels must be unique and made of
// characters GoogleTest accepts there. SetUp packs the content again for every case, so damage
// done by one does not reach the next.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailureReasonTest,
    ::testing::Values(
        FailureReasonCase{"tampered",
                          [](UpdateEndToEndTest& test, const std::string& file) {
                            const fs::path served = test.ServerFolder() / file;
                            std::string bytes = ReadWholeFile(served);
                            bytes[bytes.size() / 2] ^= 0x5a;
                            std::ofstream(served, std::ios::binary | std::ios::trunc) << bytes;
                          },
                          "hash mismatch: expected "},
        FailureReasonCase{"missing",
                          [](UpdateEndToEndTest& test, const std::string& file) {
                            fs::remove(test.ServerFolder() / file);
                          },
                          "404"},
        FailureReasonCase{"dropped",
                          [](UpdateEndToEndTest& test, const std::string& file) {
                            // Breaks off at 50,000 bytes, well inside the ui bundle with its
                            // 300,000 bytes of noise.
                            test.server->AddFault("/Android/" + file, Fault{.dropAfterBytes = 50'000});
                          },
                          "transfer closed"}),
    [](const auto& info) { return std::string(info.param.label); });

// v2 is on the device; v3 replaces two of its bundles: once v3 is complete, v2's files go.
TEST_F(UpdateEndToEndTest, FilesOfAReplacedVersionAreClearedOnceTheNewOneIsComplete) {
  StartRun();
  AnswerSizeDialog(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  ExpectUpdated();
  const auto v2Files = FilesIn(DownloadFolder());

  fs::remove_all(ServerFolder());
  std::map<std::string, std::string> v3 = {
      {"Assets/Res/UI/Login.txt", "login v3"},
      {"Assets/Res/UI/Background.bytes", Noise(300'000, 1)},
      {"Assets/Res/Common/Strings.txt", "common strings"},
      {"Assets/AssetPackage/HotFixDll/HotFix.dll.bytes", Noise(230'000, 4)},
  };
  PackInto("3.0.0", 3000, v3, dir / "server");
  // Forgets the first run's messages and progress. That run ended at 1.0, so keeping it would make
  // the progress fall at the start of the second and fail the last check.
  listener = {};
  StartRun();
  AnswerSizeDialog(true);
  ASSERT_TRUE(RunUntil([&] { return completions > 1; }));
  ExpectUpdated("3.0.0");
  size_t gone = 0;
  // Adds 1 for each v2 file no longer there. Of the five names noted before, the two lists exist
  // for v3 as well, which leaves three.
  for (const auto& file : v2Files) gone += !FilesIn(DownloadFolder()).count(file);
  EXPECT_EQ(gone, 3u);  // v2's manifest, ui and hotfix bundles
  EXPECT_TRUE(std::any_of(listener.messages.begin(), listener.messages.end(),
                          [](const std::string& m) { return m.rfind("清理中...", 0) == 0; }));
  EXPECT_EQ(listener.messages.back(), "更新完成");
  // The clearing after the download does not move the progress back.
  EXPECT_TRUE(std::is_sorted(listener.progress.begin(), listener.progress.end()))
      << testing::PrintToString(listener.progress);
}

TEST_F(UpdateEndToEndTest, ATamperedListIsRefusedAndSkippingKeepsTheDevicesContent) {
  const fs::path list = dir / "server" / "Android" / "versions.json";
  std::string text = ReadWholeFile(list);
  // Both texts are 17 characters long, so the list stays well-formed and keeps its size. Its
  // signature file is untouched and still belongs to the old bytes.
  text.replace(text.find("\"timestamp\": 2000"), 17, "\"timestamp\": 2001");
  std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
  StartRun();
  auto dialog = WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->content(), "更新版本信息失败，请检测网络链接后重试。");
  EXPECT_TRUE(LogContains("signature does not verify"));
  dialog->Close(false);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
  EXPECT_EQ(listener.messages.back(), "更新完成");
  // The refused list must not be stored either; with an empty download folder the device goes on
  // with the packaged 1.0.0.
  EXPECT_TRUE(FilesIn(DownloadFolder()).empty());
  EXPECT_EQ(Versions().manifestsVersion(), "1.0.0");
}

}  // namespace
