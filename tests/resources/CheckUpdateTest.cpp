/*
 * Runs the update check against a local test server, from fetching the version list to putting a
 * new version in use. Tests first lay out the files, then call Init, which reads what the device
 * has, and then pump the operations by hand until they are done. When a manifest has been
 * downloaded, a second wait is needed while it is read, and after that the new version is in use.
 * Under the test folder, server/Android holds what is served, persistent/DLC what the device has
 * applied, and cache what the check has fetched.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <fstream>

#include "resources/CheckUpdate.h"
#include "resources/UpdateFixture.h"
#include "versioning/format/Signature.h"
#include "versioning/format/VersionList.h"
#include "versioning/manager/InitializeVersions.h"

namespace fs = std::filesystem;
using testing_support::ContentVersion;
using testing_support::PackVersion;
using testing_support::ReadWholeFile;
using versioning::OperationStatus;

namespace {

ContentVersion SecondVersion() {
  ContentVersion v2;
  v2.version = "2.0.0";
  v2.timestamp = 2000;
  v2.files["Assets/Res/UI/Login.txt"] = "login v2";
  return v2;
}

ContentVersion ThirdVersion() {
  ContentVersion v3 = SecondVersion();
  v3.version = "3.0.0";
  v3.timestamp = 3000;
  v3.files["Assets/Res/UI/Login.txt"] = "login v3";
  return v3;
}

class CheckUpdateTest : public testing_support::PackagedUpdateTest {
 protected:

  // A signing key in the work folder; its public half.
  std::string MakeKey() {
    auto pair = versioning::GenerateSigningKeyPair();
    EXPECT_TRUE(pair.ok());
    fs::create_directories(dir / "work");
    // The private half goes to the place that PackVersion is later pointed to and that the
    // RefusedList cases sign with again. The returned public half belongs in signingPublicKey.
    std::ofstream(dir / "work" / "key.pem") << pair->privateKeyPem;
    return pair->publicKey;
  }
  // Must follow the laying out of files and precede a check, since it creates the manager and lets
  // it read the download folder. A test may call it again to play a restart.
  void Init(versioning::VersionSettings settings) {
    CreateVersions(std::move(settings));
    auto init = versions->InitializeAsync();
    Pump(init);
  }
  // Operations move forward in UpdateOperations, so the loop has to call it before asking isDone.
  // A failed operation is done as well, so true says nothing about success and the caller must
  // look at status().
  template <class Op>
  bool Pump(const std::shared_ptr<Op>& operation) {
    return RunUntil([&] {
      versions->UpdateOperations({});
      return operation->isDone();
    });
  }
  // The manifests that arrived are read on a worker after the download ends.
  bool PumpWhileManifestsLoad() {
    versions->UpdateOperations({});  // the download's completion, which starts the reading
    return RunUntil([&] {
      versions->UpdateOperations({});
      return !versions->manifestsLoading();
    });
  }
  // A check that finds one manifest to fetch, and its download run to the end (with the reading of
  // what arrived).
  std::shared_ptr<versioning::DownloadFiles> CheckAndDownloadOneManifest() {
    // The steps use EXPECT because ASSERT works only in functions that return void. The download
    // comes back finished but possibly failed, so that tests of both outcomes can share this.
    auto check = CheckUpdate::CheckUpdateAsync(*versions);
    EXPECT_TRUE(Pump(check));
    EXPECT_EQ(check->changes().size(), 1u);
    auto download = check->DownloadAsync();
    EXPECT_TRUE(Pump(download));
    EXPECT_TRUE(PumpWhileManifestsLoad());
    return download;
  }
  fs::path ServerFile(const std::string& name) const { return dir / "server" / "Android" / name; }
  fs::path Dlc() const { return dir / "persistent" / "DLC"; }
  // Content as if an earlier update had applied it: its list and manifest in the download folder.
  pack::PackResult ApplyToDevice(const ContentVersion& content) {
    // Packs into a folder of its own, such as applied-2.0.0, so the server's files stay untouched.
    // The list and its first manifest are copied to the device, not the rest of the packed
    // content.
    const fs::path out = dir / ("applied-" + content.version);
    auto packed = PackVersion(dir / "work", out, content);
    fs::create_directories(Dlc());
    for (const std::string name : {std::string("versions.json"), packed.versionList.data[0].file})
      fs::copy_file(out / "Android" / name, Dlc() / name, fs::copy_options::overwrite_existing);
    return packed;
  }
};

TEST_F(CheckUpdateTest, OfflineModeSucceedsAtOnceWithoutFetching) {
  auto settings = Settings();
  settings.offline = true;
  Init(settings);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  // Checked without pumping: offline, the operation must already be done when it is returned.
  EXPECT_EQ(check->status(), OperationStatus::Success);
  EXPECT_EQ(check->downloadSize(), 0);
  EXPECT_EQ(server->TotalRequestCount(), 0u);
}

TEST_F(CheckUpdateTest, AListThatIsNotNewerGivesNoChanges) {
  PackVersion(dir / "work", dir / "server", ContentVersion{});  // same timestamp as the package
  Init(Settings());
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Success) << check->error();
  // Equal timestamps do not count as newer, so the list is fetched but leaves nothing to download.
  EXPECT_EQ(check->downloadSize(), 0);
}

TEST_F(CheckUpdateTest, ANewerListListsTheMissingManifestAndItsDownloadIsApplied) {
  auto v2 = PackVersion(dir / "work", dir / "server", SecondVersion());
  Init(Settings());
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  ASSERT_EQ(check->status(), OperationStatus::Success) << check->error();
  ASSERT_EQ(check->changes().size(), 1u);
  // The change is the list's own entry for the manifest, so the download size is the size written
  // there.
  EXPECT_EQ(check->changes()[0], v2.versionList.data[0]);
  EXPECT_EQ(check->downloadSize(), v2.versionList.data[0].size);

  auto download = check->DownloadAsync();
  ASSERT_TRUE(Pump(download));
  EXPECT_EQ(download->status(), OperationStatus::Success) << download->error();
  // The finished download does not yet change the version in use; that happens once the manifest
  // has been read. The list then lies in the download folder byte for byte as served.
  ASSERT_TRUE(PumpWhileManifestsLoad());
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
  EXPECT_EQ(ReadWholeFile(dir / "persistent" / "DLC" / "versions.json"), ReadWholeFile(ServerFile("versions.json")));
}

TEST_F(CheckUpdateTest, AManifestThatArrivesOnlyWithTheRetryIsAppliedWhenTheRetryEnds) {
  auto v2 = PackVersion(dir / "work", dir / "server", SecondVersion());
  // The server answers the first request for the manifest with status 500 and later ones normally.
  // The test needs that one failure to end the download, so the file can arrive through Retry
  // alone.
  server->AddFault("/Android/" + v2.versionList.data[0].file, devserver::Fault{.status = 500, .times = 1});
  Init(Settings());
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  ASSERT_EQ(check->changes().size(), 1u);

  auto download = check->DownloadAsync();
  ASSERT_TRUE(Pump(download));
  ASSERT_EQ(download->status(), OperationStatus::Failed);
  EXPECT_EQ(versions->manifestsVersion(), "1.0.0");  // the device keeps what it has
  EXPECT_EQ(check->changes().size(), 1u);            // still owed

  // Retry continues the same download object, and the check it came from must still notice the
  // end: the new version is applied and the list of changes becomes empty.
  download->Retry();
  ASSERT_TRUE(Pump(download));
  EXPECT_EQ(download->status(), OperationStatus::Success) << download->error();
  ASSERT_TRUE(PumpWhileManifestsLoad());
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
  EXPECT_TRUE(check->changes().empty());
  EXPECT_EQ(ReadWholeFile(dir / "persistent" / "DLC" / "versions.json"), ReadWholeFile(ServerFile("versions.json")));
}

// A run killed after the manifest was moved into place, before the list was: nothing is left to
// download, and the list must still be applied (or the old content stays in use for ever).
TEST_F(CheckUpdateTest, ANewerListWhoseFilesAreAllPresentIsAppliedAtOnce) {
  auto v2 = PackVersion(dir / "work", dir / "server", SecondVersion());
  const std::string manifest = v2.versionList.data[0].file;
  fs::create_directories(Dlc());
  fs::copy_file(ServerFile(manifest), Dlc() / manifest);
  std::ofstream(Dlc() / "versions.json.tmp99999") << "{\"timest";  // killed while writing the list
  Init(Settings());
  // Init itself clears away the half-written list, before a check has run.
  EXPECT_FALSE(fs::exists(Dlc() / "versions.json.tmp99999"));
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Success) << check->error();
  EXPECT_EQ(check->downloadSize(), 0);
  // There is no wait for manifests here, unlike after a download: on this path the new version is
  // expected in use as soon as the check is done.
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
  EXPECT_EQ(ReadWholeFile(Dlc() / "versions.json"), ReadWholeFile(ServerFile("versions.json")));
  EXPECT_FALSE(fs::exists(dir / "cache" / "versions.json"));  // the fetched copy is used up
}

// The device runs v2 from its download folder; v3's manifest does not arrive.
TEST_F(CheckUpdateTest, AFailedManifestDownloadLeavesTheDevicesListAndContentInUse) {
  ApplyToDevice(SecondVersion());
  const std::string v2List = ReadWholeFile(Dlc() / "versions.json");
  auto v3 = PackVersion(dir / "work", dir / "server", ThirdVersion());
  server->AddFault("/Android/" + v3.versionList.data[0].file, devserver::Fault{.status = 503});
  Init(Settings());
  // Makes sure the device starts from its download folder and not from the package's 1.0.0;
  // otherwise the comparison after the failure would prove nothing.
  ASSERT_EQ(versions->manifestsVersion(), "2.0.0");
  EXPECT_EQ(CheckAndDownloadOneManifest()->status(), OperationStatus::Failed);
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
  // The list on the device must not run ahead of its manifests. If the newer list were stored now,
  // it would name a manifest that is not there.
  EXPECT_EQ(ReadWholeFile(Dlc() / "versions.json"), v2List);

  // The player quits; the next start, offline, runs what the device had.
  auto settings = Settings();
  settings.offline = true;
  // The old manager is destroyed before a new one reads the same folders, as in a real restart.
  versions.reset();
  Init(settings);
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
  EXPECT_EQ(versions->timestamp(), 2000);
}

struct ReplayCase {
  const char* label;
  bool damageAppliedManifest;  // the applied list misses its manifest since
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.label; }

class ReplayTest : public CheckUpdateTest, public ::testing::WithParamInterface<ReplayCase> {};

// An old signed list served again must not take the device back.
TEST_P(ReplayTest, AListOlderThanTheAppliedOneIsRefused) {
  const auto v3 = ApplyToDevice(ThirdVersion());
  // Without its manifest the applied version cannot be used, so version 2 would be newer than the
  // content in use. It must be refused all the same.
  if (GetParam().damageAppliedManifest) fs::remove(Dlc() / v3.versionList.data[0].file);
  const std::string v3List = ReadWholeFile(Dlc() / "versions.json");
  PackVersion(dir / "work", dir / "server", SecondVersion());
  Init(Settings());
  // The applied timestamp comes from the list on the device and stays 3000 even when the manifest
  // is missing. It is the lower bound for lists from the server: 2000 is below it.
  EXPECT_EQ(versions->appliedTimestamp(), 3000);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  // Refusing an older list is not an error; the check succeeds with no changes.
  EXPECT_EQ(check->status(), OperationStatus::Success) << check->error();
  EXPECT_TRUE(check->changes().empty());
  // Just the step back to 2.0.0 is ruled out, because the version in use differs by case: the
  // damaged device cannot run 3.0.0.
  EXPECT_NE(versions->manifestsVersion(), "2.0.0");
  EXPECT_EQ(ReadWholeFile(Dlc() / "versions.json"), v3List);
}

// GoogleTest builds the test name from the label, so labels must be unique and without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ReplayTest,
                         ::testing::Values(ReplayCase{"completeDevice", false}, ReplayCase{"damagedDevice", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The applied list lost its manifest: the same list from the server repairs it.
TEST_F(CheckUpdateTest, TheAppliedListServedAgainRepairsAMissingManifest) {
  const auto v2 = ApplyToDevice(SecondVersion());
  fs::remove(Dlc() / v2.versionList.data[0].file);
  // The served list has the same timestamp as the applied one, 2000. Equal is allowed where older
  // is refused, and the content in use is back at the package's 1.0.0, so the manifest is fetched
  // again.
  PackVersion(dir / "work", dir / "server", SecondVersion());
  Init(Settings());
  ASSERT_EQ(versions->manifestsVersion(), "1.0.0");
  EXPECT_EQ(CheckAndDownloadOneManifest()->status(), OperationStatus::Success);
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
}

TEST_F(CheckUpdateTest, WithoutAKeyAndWithoutAllowingUnsignedContentTheCheckFailsWithoutFetching) {
  PackVersion(dir / "work", dir / "server", SecondVersion());
  auto settings = Settings();
  settings.allowUnsignedContent = false;
  Init(settings);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Failed);
  // The error has to name the setting that blocks the check. The request count below shows that
  // the refusal comes before the network is used.
  EXPECT_NE(check->error().find("allowUnsignedContent"), std::string::npos) << check->error();
  EXPECT_EQ(server->TotalRequestCount(), 0u);
  EXPECT_EQ(versions->manifestsVersion(), "1.0.0");
}

struct OversizedCase {
  const char* label;
  const char* file;
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const OversizedCase& c, std::ostream* os) { *os << c.label; }

class OversizedTest : public CheckUpdateTest, public ::testing::WithParamInterface<OversizedCase> {};

// The caps hold while the bytes arrive: nothing beyond them is kept.
TEST_P(OversizedTest, AListOrSignatureAboveItsCapFailsTheCheck) {
  auto key = MakeKey();
  PackVersion(dir / "work", dir / "server", SecondVersion(), dir / "work" / "key.pem");
  // The 200,000 spaces put either file above its cap, 100,000 bytes for the list and 1,000 for the
  // signature. They are added after signing, so the signature check would fail too; the text "too
  // large" shows that the size was caught first.
  std::ofstream(ServerFile(GetParam().file), std::ios::binary | std::ios::app) << std::string(200'000, ' ');
  auto settings = Settings();
  settings.signingPublicKey = key;
  settings.maxVersionListBytes = 100'000;
  settings.maxSignatureBytes = 1'000;
  Init(settings);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Failed);
  EXPECT_NE(check->error().find("too large"), std::string::npos) << check->error();
  // Neither the finished file nor its partial copy may stay in the cache.
  for (const std::string& name : {std::string(GetParam().file), std::string(GetParam().file) + ".tmp"})
    EXPECT_FALSE(fs::exists(dir / "cache" / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, OversizedTest,
                         ::testing::Values(OversizedCase{"list", "versions.json"},
                                           OversizedCase{"signature", "versions.json.sig"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The function gets the path of the served list after it has been signed and spoils it or its
// signature. The error must contain errorPart, which shows at which stage the list was refused.
struct RefusedListCase {
  const char* label;
  std::function<void(const fs::path& list)> spoil;
  const char* errorPart;
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const RefusedListCase& c, std::ostream* os) { *os << c.label; }

class RefusedListTest : public CheckUpdateTest, public ::testing::WithParamInterface<RefusedListCase> {};

TEST_P(RefusedListTest, AListThatCannotBeTrustedOrReadFailsTheCheck) {
  auto key = MakeKey();
  pack::PackResult v2 = PackVersion(dir / "work", dir / "server", SecondVersion(), dir / "work" / "key.pem");
  // If the list were unsigned from the start, the signature cases would pass without testing the
  // damage done to it.
  ASSERT_TRUE(v2.signedList);
  GetParam().spoil(ServerFile("versions.json"));
  auto settings = Settings();
  settings.signingPublicKey = key;
  Init(settings);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Failed);
  EXPECT_NE(check->error().find(GetParam().errorPart), std::string::npos) << check->error();
  // A refused list must leave no trace: no changes to download and no list in the download folder.
  EXPECT_TRUE(check->changes().empty());
  EXPECT_FALSE(fs::exists(dir / "persistent" / "DLC" / "versions.json"));
}

// Replaces the first occurrence. The old text must be there: if it is not, find gives npos and
// replace throws, so a change in how the list is written shows up here and does not pass as an
// untouched file.
void Rewrite(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadWholeFile(file);
  text.replace(text.find(from), from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The first two cases leave the list without a matching signature and are stopped there. The last
// two sign the spoiled list again, so the signature holds and the refusal has to come from reading
// the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedListTest,
    ::testing::Values(
        RefusedListCase{"tamperedList",
                        [](const fs::path& list) { Rewrite(list, "\"timestamp\": 2000", "\"timestamp\": 2001"); },
                        "signature"},
        RefusedListCase{"missingSignature", [](const fs::path& list) { fs::remove(list.string() + ".sig"); },
                        "signature"},
        // Signed, but not valid: a list whose manifest name would leave the download folder.
        RefusedListCase{"escapingName",
                        [](const fs::path& list) {
                          std::string text = ReadWholeFile(list);
                          // The searched text is 9 characters long, so the position is the first
                          // character of the manifest's name, and the name becomes "../" followed
                          // by the old one.
                          auto at = text.find("\"file\": \"") + 9;
                          text.insert(at, "../");
                          std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
                          // The list is in server/Android below the test folder, so three steps up
                          // lead to that folder, where work/key.pem lies.
                          auto pem = ReadWholeFile(list.parent_path().parent_path().parent_path() / "work" / "key.pem");
                          // ASSERT leaves just this lambda when it fails; the test goes on, but is
                          // marked as failed.
                          ASSERT_TRUE(versioning::SignFile(list, pem));
                        },
                        "Cannot read the version list"},
        RefusedListCase{"notJson",
                        [](const fs::path& list) {
                          // Replaces the whole list with broken JSON and signs that, so the parser
                          // is reached.
                          std::ofstream(list, std::ios::binary | std::ios::trunc) << "{ not json";
                          auto pem = ReadWholeFile(list.parent_path().parent_path().parent_path() / "work" / "key.pem");
                          ASSERT_TRUE(versioning::SignFile(list, pem));
                        },
                        "Cannot read the version list"}),
    [](const auto& info) { return std::string(info.param.label); });

// The counterpart to the refused lists: the same key and packing without damage must succeed,
// which ties their failures to the damage.
TEST_F(CheckUpdateTest, ASignedListVerifiesWithTheConfiguredKey) {
  auto key = MakeKey();
  PackVersion(dir / "work", dir / "server", SecondVersion(), dir / "work" / "key.pem");
  auto settings = Settings();
  settings.signingPublicKey = key;
  Init(settings);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Success) << check->error();
  EXPECT_EQ(check->changes().size(), 1u);
}

TEST_F(CheckUpdateTest, WithoutAKeyTheListIsUsedUnsignedWithOneWarningPerRun) {
  PackVersion(dir / "work", dir / "server", SecondVersion());
  Init(Settings());
  std::vector<std::string> warnings;
  // The sink is set after Init because Init creates the manager. Messages from the start itself
  // are therefore not counted.
  versions->SetLogSink([&](versioning::VersionManager::LogLevel level, const std::string& message) {
    if (level == versioning::VersionManager::LogLevel::Warning) warnings.push_back(message);
  });
  // Two checks on one manager must give a single warning about the missing public key. Warnings on
  // other matters are filtered out of the count.
  for (int i = 0; i < 2; ++i) {
    auto check = CheckUpdate::CheckUpdateAsync(*versions);
    ASSERT_TRUE(Pump(check));
    EXPECT_EQ(check->status(), OperationStatus::Success) << check->error();
  }
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& line) { return line.find("public key") != std::string::npos; }),
            1);
}

TEST_F(CheckUpdateTest, AnUnreachableServerFailsWithTheDownloadError) {
  Init(Settings());
  // Set after Init, since the manager does not exist before it. The port is not the test server's,
  // so the failure has to come from the connection itself, and its text must reach the check's
  // error.
  versions->set_downloadURL("http://127.0.0.1:1/");
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Failed);
  EXPECT_FALSE(check->error().empty());
}

}  // namespace
