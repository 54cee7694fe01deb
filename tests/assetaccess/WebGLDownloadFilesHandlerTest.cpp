// The web player's download handler against a development server on 127.0.0.1: bundles
// fetched through Bundle loads end up in Preload, a failed bundle is fetched again on retry,
// a cancel releases what is still loading, and files without a bundle record are skipped.

#include "engine/assets/RawBytesAsset.h"
#include "loading/LoadingFixture.h"
#include "resources/WebPlayerBundle.h"
#include "tools/devserver/DevServer.h"
#include "versioning/manager/GetDownloadSize.h"

namespace {

using testing_support::Files;
using testing_support::LoadingFixture;
using versioning::LoadableStatus;
using versioning::OperationStatus;
namespace fs = std::filesystem;

const Files kFiles = {
    {"Assets/Res/UI/Login.txt", "login"},
    {"Assets/Res/Common/Strings.txt", "common strings"},
};
// Two separate bundles let a test make one of them fail while the other downloads normally.
const char* kBundles = R"([
  {"name": "ui", "folders": ["Assets/Res/UI"]},
  {"name": "common", "folders": ["Assets/Res/Common"]}
])";

// The bundles exist only on the local server, while the package folder has everything else. A
// bundle that loads here must therefore have been fetched, and the server's request counts show
// how often.
class WebGLDownloadFilesHandlerTest : public LoadingFixture {
 protected:
  void SetUp() override {
    LoadingFixture::SetUp();
    packed_ = Pack(kFiles, kBundles);
    server_ = std::make_unique<devserver::DevServer>(devserver::DevServerSettings{.contentDir = dir / "v1"});
    ASSERT_TRUE(server_->Start()) << server_->LastError();
    // The web player's package holds the version data; its bundles come from the server.
    const fs::path package = dir / "web-package";
    fs::create_directories(package);
    // Leaving out the .bundle files is the point of this copy. With them in the package, a load
    // could succeed without any request.
    for (const auto& entry : fs::directory_iterator(packed_))
      if (entry.path().extension() != ".bundle") fs::copy_file(entry.path(), package / entry.path().filename());
    auto settings = Settings(package);
    settings.webPlayer = true;
    // Start creates the version manager, so the download address and the handler can only be set
    // after it.
    Start(settings);
    versions->set_downloadURL(server_->ContentUrl());
    WebPlayerBundle::Install();
    WebGLDownloadFilesHandler::Install(*versions);
  }
  void TearDown() override {
    // The server reads from the fixture's folder, so it is stopped before the base class tears
    // down.
    server_->Stop();
    LoadingFixture::TearDown();
  }

  std::string Url(const std::string& bundle) {
    // Preload uses this full address as its key. ServerPath gives the same file without the host,
    // the form in which the server counts requests and applies faults.
    return server_->ContentUrl() + "Android/" + BundleRecord(packed_, bundle).NameWithHash();
  }
  std::string ServerPath(const std::string& bundle) {
    return "/Android/" + BundleRecord(packed_, bundle).NameWithHash();
  }

  // A download-files operation over every bundle, started.
  std::shared_ptr<versioning::DownloadFiles> DownloadAll() {
    // An empty list asks for the size of all bundles, which is why the expected size is the sum of
    // ui and common.
    auto sizing = versions->GetDownloadSizeAsync({});
    EXPECT_TRUE(RunUntil([&] { return sizing->isDone(); }));
    EXPECT_EQ(sizing->downloadSize(), BundleRecord(packed_, "ui").size + BundleRecord(packed_, "common").size);
    return sizing->DownloadAsync();
  }
  WebGLDownloadFilesHandler& Handler(versioning::DownloadFiles& operation) {
    auto* handler = dynamic_cast<WebGLDownloadFilesHandler*>(operation.handler());
    EXPECT_NE(handler, nullptr);
    return *handler;
  }

  fs::path packed_;
  std::unique_ptr<devserver::DevServer> server_;
};

TEST_F(WebGLDownloadFilesHandlerTest, FetchedBundlesArePreloadedUnderTheirAddresses) {
  auto download = DownloadAll();
  ASSERT_TRUE(RunUntil([&] { return download->isDone(); }));
  ASSERT_EQ(download->status(), OperationStatus::Success) << download->error();
  EXPECT_EQ(download->downloadedBytes, download->totalSize);
  EXPECT_FLOAT_EQ(download->progress(), 1.0f);

  ASSERT_EQ(WebGLDownloadFilesHandler::Preload.size(), 2u);
  for (const char* name : {"ui", "common"}) {
    const std::string url = Url(name);
    ASSERT_EQ(WebGLDownloadFilesHandler::Preload.count(url), 1u) << url;
    const auto& bundle = WebGLDownloadFilesHandler::Preload.at(url);
    EXPECT_NE(std::dynamic_pointer_cast<WebPlayerBundle>(bundle), nullptr);
    EXPECT_EQ(bundle->status(), LoadableStatus::SuccessToLoad);
    // The single reference is the one held for Preload. It keeps the bundle loaded after the
    // download operation has finished.
    EXPECT_EQ(bundle->reference().count(), 1);
    EXPECT_EQ(CountLog("Log: Download " + url + "."), 1u);
    EXPECT_EQ(CountLog("Log: WebGLDownloadFilesHandler.Preload Add " + url), 1u);
  }
  // Assets load from the preloaded bundles without fetching again.
  auto login = std::dynamic_pointer_cast<engine::RawBytesAsset>(AssetMgr::Load("Assets/Res/UI/Login.txt"));
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->text(), "login");
  // The count is still 1 after the asset was loaded, so its content came from the bundle fetched
  // during the download.
  EXPECT_EQ(server_->RequestCount(ServerPath("ui")), 1u);

  // A later download of the same bundles replaces the entries.
  auto again = versions->DownloadAsync(download->files);
  ASSERT_TRUE(RunUntil([&] { return again->isDone(); }));
  EXPECT_EQ(again->status(), OperationStatus::Success);
  // The size stays at 2 although the log shows a second Add for ui, so the entry under that
  // address was replaced.
  EXPECT_EQ(WebGLDownloadFilesHandler::Preload.size(), 2u);
  EXPECT_EQ(CountLog("Log: WebGLDownloadFilesHandler.Preload Add " + Url("ui")), 2u);
}

TEST_F(WebGLDownloadFilesHandlerTest, AFailedBundleIsFetchedAgainOnRetry) {
  // The fault is used up by one request: the first answer for ui is 404, and the second request
  // gets the file.
  server_->AddFault(ServerPath("ui"), devserver::Fault{.status = 404, .times = 1});
  auto download = DownloadAll();
  ASSERT_TRUE(RunUntil([&] { return download->isDone(); }));
  ASSERT_EQ(download->status(), OperationStatus::Failed);
  EXPECT_EQ(download->error(), "部分文件下载失败。");
  ASSERT_EQ(Handler(*download).errors().size(), 1u);
  // The copy keeps the failed bundle reachable after the retry, so that it can be compared with
  // the new one and watched until it is unloaded.
  auto failed = Handler(*download).errors()[0];
  EXPECT_EQ(failed->status(), LoadableStatus::FailedToLoad);
  // The bundle common had no fault, yet it is missing here too. After a failed operation Preload
  // holds nothing.
  EXPECT_TRUE(WebGLDownloadFilesHandler::Preload.empty());

  download->Retry();
  ASSERT_TRUE(RunUntil([&] { return download->isDone(); }));
  ASSERT_EQ(download->status(), OperationStatus::Success) << download->error();
  // One request failed and one came from the retry. Going back to the old bundle object would have
  // left this at 1.
  EXPECT_EQ(server_->RequestCount(ServerPath("ui")), 2u);
  const auto& fresh = WebGLDownloadFilesHandler::Preload.at(Url("ui"));
  EXPECT_NE(fresh, failed);
  EXPECT_EQ(fresh->status(), LoadableStatus::SuccessToLoad);
  // The failed one was released and goes; the fresh one stays cached.
  Frames(3);
  EXPECT_EQ(failed->status(), LoadableStatus::Unloaded);
  // Old and new bundle share one cache key. Unloading the failed one frames later must not remove
  // the fresh entry.
  EXPECT_EQ(Bundle::Cache.at(BundleRecord(packed_, "ui").NameWithHash()), fresh);
}

TEST_F(WebGLDownloadFilesHandlerTest, CancelReleasesTheBundlesStillLoadingAndRetryLoadsThemAgain) {
  // A delay of three seconds keeps both bundles in flight long enough for Cancel to find them
  // unfinished.
  for (const char* name : {"ui", "common"})
    server_->AddFault(ServerPath(name), devserver::Fault{.delay = std::chrono::milliseconds(3000)});
  auto download = DownloadAll();
  ASSERT_TRUE(RunUntil([&] { return download->status() == OperationStatus::Processing; }));
  Frame();
  // This has to be a copy, because Cancel empties the handler's own list and the checks below
  // still need the bundles.
  const auto loading = Handler(*download).progressing();
  ASSERT_EQ(loading.size(), 2u);
  download->Cancel();
  EXPECT_TRUE(Handler(*download).progressing().empty());
  for (const auto& bundle : loading) {
    // Cancel gives back the one reference each load held, so the pump is free to drop the bundle.
    EXPECT_EQ(bundle->reference().count(), 0);
    EXPECT_EQ(CountLog("Warning: Cancel Download " + bundle->pathOrURL() + "."), 1u);
  }
  // A cancelled operation ends as Failed, and Retry can start it again from there.
  EXPECT_EQ(download->status(), OperationStatus::Failed);

  // The cancelled bundles never arrived: a retry must fetch them, not report success at once.
  server_->ClearFaults();
  download->Retry();
  // No frame has run since Retry, so both bundles must be back in the list straight away.
  EXPECT_EQ(Handler(*download).progressing().size(), 2u);
  ASSERT_TRUE(RunUntil([&] { return download->isDone(); }));
  ASSERT_EQ(download->status(), OperationStatus::Success) << download->error();
  for (const char* name : {"ui", "common"}) {
    ASSERT_EQ(WebGLDownloadFilesHandler::Preload.count(Url(name)), 1u) << name;
    EXPECT_EQ(WebGLDownloadFilesHandler::Preload.at(Url(name))->status(), LoadableStatus::SuccessToLoad);
  }
}

// No manifest knows the bundle "ghost", so the handler logs it and goes on. With nothing else to
// fetch, the operation succeeds. Its 10 bytes still count in the total size, and the server sees
// no request.
TEST_F(WebGLDownloadFilesHandlerTest, AFileWithoutABundleRecordIsSkipped) {
  versioning::DownloadInfo ghost;
  ghost.bundle = "ghost";
  ghost.url = server_->ContentUrl() + "Android/ghost.bundle";
  ghost.size = 10;
  auto download = versions->DownloadAsync({ghost});
  ASSERT_TRUE(RunUntil([&] { return download->isDone(); }));
  EXPECT_EQ(CountLog("Error: (info == null ghost."), 1u);
  EXPECT_EQ(download->status(), OperationStatus::Success);
  EXPECT_EQ(download->totalSize, 10);
  EXPECT_EQ(server_->TotalRequestCount(), 0u);
}

}  // namespace
