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

class CheckUpdateTest : public ::testing::Test, public testing_support::UpdateFixture {
 protected:
  void SetUp() override {
    Prepare();
    StartServer();
    PackVersion(dir / "work", dir / "package", ContentVersion{});
  }
  void TearDown() override { CleanUp(); }

  // A signing key in the work folder; its public half.
  std::string MakeKey() {
    auto pair = versioning::GenerateSigningKeyPair();
    EXPECT_TRUE(pair.ok());
    fs::create_directories(dir / "work");
    std::ofstream(dir / "work" / "key.pem") << pair->privateKeyPem;
    return pair->publicKey;
  }
  void Init(versioning::VersionSettings settings) {
    CreateVersions(std::move(settings));
    auto init = versions->InitializeAsync();
    Pump(init);
  }
  template <class Op>
  bool Pump(const std::shared_ptr<Op>& operation) {
    return RunUntil([&] {
      versions->UpdateOperations({});
      return operation->isDone();
    });
  }
  // The manifests that arrived are read on a worker after the download ends.
  bool PumpWhileManifestsLoad() {
    return RunUntil([&] {
      versions->UpdateOperations({});
      return !versions->manifestsLoading();
    });
  }
  fs::path ServerFile(const std::string& name) const { return dir / "server" / "Android" / name; }
};

TEST_F(CheckUpdateTest, OfflineModeSucceedsAtOnceWithoutFetching) {
  auto settings = Settings();
  settings.offline = true;
  Init(settings);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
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
  EXPECT_EQ(check->downloadSize(), 0);
}

TEST_F(CheckUpdateTest, ANewerListListsTheMissingManifestAndItsDownloadIsApplied) {
  auto v2 = PackVersion(dir / "work", dir / "server", SecondVersion());
  Init(Settings());
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  ASSERT_EQ(check->status(), OperationStatus::Success) << check->error();
  ASSERT_EQ(check->changes().size(), 1u);
  EXPECT_EQ(check->changes()[0], v2.versionList.data[0]);
  EXPECT_EQ(check->downloadSize(), v2.versionList.data[0].size);

  auto download = check->DownloadAsync();
  ASSERT_TRUE(Pump(download));
  EXPECT_EQ(download->status(), OperationStatus::Success) << download->error();
  ASSERT_TRUE(PumpWhileManifestsLoad());
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
  EXPECT_EQ(ReadWholeFile(dir / "persistent" / "DLC" / "versions.json"), ReadWholeFile(ServerFile("versions.json")));
}

TEST_F(CheckUpdateTest, AManifestThatArrivesOnlyWithTheRetryIsAppliedWhenTheRetryEnds) {
  auto v2 = PackVersion(dir / "work", dir / "server", SecondVersion());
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

  download->Retry();
  ASSERT_TRUE(Pump(download));
  EXPECT_EQ(download->status(), OperationStatus::Success) << download->error();
  ASSERT_TRUE(PumpWhileManifestsLoad());
  EXPECT_EQ(versions->manifestsVersion(), "2.0.0");
  EXPECT_TRUE(check->changes().empty());
  EXPECT_EQ(ReadWholeFile(dir / "persistent" / "DLC" / "versions.json"), ReadWholeFile(ServerFile("versions.json")));
}

TEST_F(CheckUpdateTest, ANewerListWhoseFilesAreAllPresentGivesNoChanges) {
  auto v2 = PackVersion(dir / "work", dir / "server", SecondVersion());
  const std::string manifest = v2.versionList.data[0].file;
  fs::create_directories(dir / "persistent" / "DLC");
  fs::copy_file(ServerFile(manifest), dir / "persistent" / "DLC" / manifest);
  Init(Settings());
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Success) << check->error();
  EXPECT_EQ(check->downloadSize(), 0);
}

struct RefusedListCase {
  const char* label;
  std::function<void(const fs::path& list)> spoil;
  const char* errorPart;
};

class RefusedListTest : public CheckUpdateTest, public ::testing::WithParamInterface<RefusedListCase> {};

TEST_P(RefusedListTest, AListThatCannotBeTrustedOrReadFailsTheCheck) {
  auto key = MakeKey();
  pack::PackResult v2 = PackVersion(dir / "work", dir / "server", SecondVersion(), dir / "work" / "key.pem");
  ASSERT_TRUE(v2.signedList);
  GetParam().spoil(ServerFile("versions.json"));
  auto settings = Settings();
  settings.signingPublicKey = key;
  Init(settings);
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Failed);
  EXPECT_NE(check->error().find(GetParam().errorPart), std::string::npos) << check->error();
  EXPECT_TRUE(check->changes().empty());
  EXPECT_FALSE(fs::exists(dir / "persistent" / "DLC" / "versions.json"));
}

void Rewrite(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadWholeFile(file);
  text.replace(text.find(from), from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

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
                          auto at = text.find("\"file\": \"") + 9;
                          text.insert(at, "../");
                          std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
                          auto pem = ReadWholeFile(list.parent_path().parent_path().parent_path() / "work" / "key.pem");
                          ASSERT_TRUE(versioning::SignFile(list, pem));
                        },
                        "Cannot read the version list"},
        RefusedListCase{"notJson",
                        [](const fs::path& list) {
                          std::ofstream(list, std::ios::binary | std::ios::trunc) << "{ not json";
                          auto pem = ReadWholeFile(list.parent_path().parent_path().parent_path() / "work" / "key.pem");
                          ASSERT_TRUE(versioning::SignFile(list, pem));
                        },
                        "Cannot read the version list"}),
    [](const auto& info) { return std::string(info.param.label); });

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
  versions->SetLogSink([this](versioning::VersionManager::LogLevel level, const std::string& message) {
    if (level == versioning::VersionManager::LogLevel::Warning) logLines.push_back("Warning: " + message);
  });
  for (int i = 0; i < 2; ++i) {
    auto check = CheckUpdate::CheckUpdateAsync(*versions);
    ASSERT_TRUE(Pump(check));
    EXPECT_EQ(check->status(), OperationStatus::Success) << check->error();
  }
  EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                          [](const std::string& line) { return line.find("public key") != std::string::npos; }),
            1);
}

TEST_F(CheckUpdateTest, AnUnreachableServerFailsWithTheDownloadError) {
  Init(Settings());
  versions->set_downloadURL("http://127.0.0.1:1/");
  auto check = CheckUpdate::CheckUpdateAsync(*versions);
  ASSERT_TRUE(Pump(check));
  EXPECT_EQ(check->status(), OperationStatus::Failed);
  EXPECT_FALSE(check->error().empty());
}

}  // namespace
