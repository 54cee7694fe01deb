/*
 * Exercises a download of several files run as one operation: how its status, error text and byte
 * count follow from the files under it, and what a retry asks the server for again. A test puts
 * files on the development server, may attach a fault to a path, and starts the operation through
 * the version manager. Where it does not end at once, the operation is pumped until it is done.
 * The tests then compare its state, the saved files and the server's request counts, which are the
 * evidence of what was really fetched.
 */
#include <gtest/gtest.h>

#include <limits>

#include <fstream>

#include "resources/UpdateFixture.h"
#include "versioning/ops/DownloadFiles.h"

namespace fs = std::filesystem;
using devserver::Fault;
using namespace std::chrono_literals;
using versioning::DownloadStatus;
using versioning::OperationStatus;

namespace {

class DownloadFilesHandlerTest : public ::testing::Test, public testing_support::UpdateFixture {
 protected:
  void SetUp() override {
    Prepare();
    StartServer();
    CreateVersions(Settings());
  }
  void TearDown() override { CleanUp(); }

  // Writes `length` copies of one letter, chosen by the length of the name: "a.bin" has 5
  // characters, so it is filled with 'f'. Names of equal length therefore share their content, and
  // tests tell files apart by address, size and request count. No hash is set in the returned
  // info.
  versioning::DownloadInfo ServeFile(const std::string& name, size_t length) {
    std::ofstream(dir / "server" / name, std::ios::binary)
        << std::string(length, static_cast<char>('a' + name.size() % 26));
    versioning::DownloadInfo info;
    info.url = server->ContentUrl() + name;
    info.savePath = (dir / "persistent" / "DLC" / name).string();
    info.size = static_cast<int64_t>(length);
    return info;
  }
  // Pumps the operations until `operation` is done.
  bool Pump(const std::shared_ptr<versioning::DownloadFiles>& operation) {
    return RunUntil([&] {
      versions->UpdateOperations({});
      return operation->isDone();
    });
  }
  // The cast is unchecked, so the operation must really be run by a DownloadFilesHandler. The
  // reference is valid only as long as that handler lives.
  DownloadFilesHandler& HandlerOf(const versioning::DownloadFiles& operation) {
    return *static_cast<DownloadFilesHandler*>(operation.handler());
  }
  size_t RequestsFor(const std::string& name) const { return server->RequestCount("/" + name); }
};

TEST_F(DownloadFilesHandlerTest, AnEmptyListSucceedsAtOnce) {
  auto operation = versions->DownloadAsync({});
  // Checked without pumping: the operation has to be finished when DownloadAsync returns.
  EXPECT_EQ(operation->status(), OperationStatus::Success);
  EXPECT_EQ(server->TotalRequestCount(), 0u);
}

// Sizes come from the server: a negative size or a sum beyond the 64-bit range fails the
// operation instead of wrapping, and a retry of it fails the same way without a request
// (there is nothing it could fetch).
TEST_F(DownloadFilesHandlerTest, RefusedSizesFailTheOperationAndItsRetryWithoutDownloading) {
  struct Case {
    const char* name;
    // Sizes the operation is told, not the lengths of the served files. In the first case the sum
    // passes the 64-bit maximum by 10.
    int64_t sizeA, sizeB;
    const char* error;
  };
  const Case cases[] = {
      {"overflowing sum", std::numeric_limits<int64_t>::max() - 10, 20,
       "the sizes of the files to download add up to more than a 64-bit count"},
      {"negative size", 30'000, -5, "the size of b.bin is negative (-5 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = ServeFile("a.bin", 30'000), b = ServeFile("b.bin", 40'000);
    a.size = c.sizeA;
    b.size = c.sizeB;
    auto operation = versions->DownloadAsync({a, b});
    EXPECT_EQ(operation->status(), OperationStatus::Failed);
    EXPECT_EQ(operation->error(), c.error);
    operation->Retry();
    ASSERT_TRUE(Pump(operation));
    EXPECT_EQ(operation->status(), OperationStatus::Failed);
    EXPECT_EQ(operation->error(), c.error);
    // The server's count runs on through both cases, so zero here covers the first attempt and the
    // retry of every case so far.
    EXPECT_EQ(server->TotalRequestCount(), 0u);
  }
}

TEST_F(DownloadFilesHandlerTest, OneFailedFileFailsTheOperationAfterTheOthersEndAndRetryFetchesOnlyIt) {
  auto a = ServeFile("a.bin", 30'000), b = ServeFile("b.bin", 40'000), c = ServeFile("c.bin", 50'000);
  // The connection breaks once, after 10,000 of the 40,000 bytes; the second request for the file
  // is answered normally, which lets the retry succeed.
  server->AddFault("/b.bin", Fault{.dropAfterBytes = 10'000, .times = 1});
  auto operation = versions->DownloadAsync({a, b, c});
  int updates = 0;
  // The callback holds a reference to a local counter, so it must not outlive this test body.
  operation->updated = [&](versioning::DownloadFiles&) { ++updates; };
  EXPECT_EQ(operation->totalSize, 120'000);
  ASSERT_TRUE(Pump(operation));
  EXPECT_EQ(operation->status(), OperationStatus::Failed);
  EXPECT_EQ(operation->error(), "部分文件下载失败。");
  EXPECT_FALSE(operation->updated);  // cleared when the operation finished
  EXPECT_GT(updates, 0);
  DownloadFilesHandler& handler = HandlerOf(*operation);
  // Only the failed file is listed; a.bin and c.bin ended well and give the retry nothing to do.
  ASSERT_EQ(handler.errors().size(), 1u);
  EXPECT_EQ(handler.errors()[0]->url(), b.url);
  // The failed file's partial bytes count.
  EXPECT_EQ(operation->downloadedBytes, 30'000 + 10'000 + 50'000);

  operation->Retry();
  // Retry puts the operation back to work at once, before any pumping.
  EXPECT_EQ(operation->status(), OperationStatus::Processing);
  ASSERT_TRUE(Pump(operation));
  EXPECT_EQ(operation->status(), OperationStatus::Success) << operation->error();
  EXPECT_EQ(operation->downloadedBytes, 120'000);  // the retried file is not counted twice
  EXPECT_EQ(RequestsFor("a.bin"), 1u);
  EXPECT_EQ(RequestsFor("b.bin"), 2u);
  EXPECT_EQ(RequestsFor("c.bin"), 1u);
  EXPECT_EQ(fs::file_size(b.savePath), 40'000u);
}

TEST_F(DownloadFilesHandlerTest, ADownloadCancelledElsewhereFailsTheOperationAndRetryFetchesIt) {
  auto a = ServeFile("a.bin", 30'000), b = ServeFile("b.bin", 40'000);
  // The answer is held back for 3 seconds so that b.bin is still in flight when it is cancelled
  // below.
  server->AddFault("/b.bin", Fault{.delay = 3s, .times = 1});
  auto operation = versions->DownloadAsync({a, b});
  // Another user of the same address cancels the shared download.
  auto shared = versions->downloads().DownloadAsync(b);
  // Waits until the request has reached the server; a cancel before that would not test a running
  // transfer.
  ASSERT_TRUE(RunUntil([&] { return RequestsFor("b.bin") == 1; }));
  // Cancelling through the second handle must reach the operation's own download, since both stand
  // for one transfer of the same address.
  shared->Cancel("User Cancel.");
  ASSERT_TRUE(Pump(operation));
  EXPECT_EQ(operation->status(), OperationStatus::Failed);
  EXPECT_EQ(operation->error(), "部分文件下载失败。");
  ASSERT_EQ(HandlerOf(*operation).errors().size(), 1u);
  EXPECT_EQ(HandlerOf(*operation).errors()[0]->url(), b.url);

  operation->Retry();
  ASSERT_TRUE(Pump(operation));
  EXPECT_EQ(operation->status(), OperationStatus::Success) << operation->error();
  EXPECT_EQ(fs::file_size(b.savePath), 40'000u);
  EXPECT_EQ(RequestsFor("a.bin"), 1u);
}

TEST_F(DownloadFilesHandlerTest, CancelStopsTheRunningDownloadsWithAWarningEachAndRetryFetchesThem) {
  auto a = ServeFile("slow-a.bin", 1000), b = ServeFile("slow-b.bin", 1000);
  server->AddFault("/slow-a.bin", Fault{.delay = 2s, .times = 1});
  server->AddFault("/slow-b.bin", Fault{.delay = 2s, .times = 1});
  auto operation = versions->DownloadAsync({a, b});
  versions->UpdateOperations({});
  // A copy of the list: the handler's own one is empty after the cancel, while these entries are
  // still needed to check each download then and after the retry.
  auto downloads = HandlerOf(*operation).progressing();
  ASSERT_EQ(downloads.size(), 2u);
  // Both transfers are running, their answers held back by the server, when the cancel comes.
  ASSERT_TRUE(RunUntil([&] { return RequestsFor("slow-a.bin") == 1 && RequestsFor("slow-b.bin") == 1; }));
  operation->Cancel();
  // The cancel takes effect inside the call: status, error and warnings are checked with no
  // pumping in between.
  EXPECT_EQ(operation->status(), OperationStatus::Failed);
  EXPECT_EQ(operation->error(), "User Cancel.");
  for (const auto& download : downloads) {
    EXPECT_EQ(download->status(), DownloadStatus::Canceled);
    EXPECT_EQ(download->error(), "User Cancel.");
  }
  EXPECT_EQ(CountLog("Warning: Cancel Download " + a.url + "."), 1u);
  EXPECT_EQ(CountLog("Warning: Cancel Download " + b.url + "."), 1u);
  EXPECT_TRUE(HandlerOf(*operation).progressing().empty());

  // Files that were cancelled are fetched by a retry; nothing passes for downloaded unfetched.
  operation->Retry();
  ASSERT_TRUE(Pump(operation));
  EXPECT_EQ(operation->status(), OperationStatus::Success) << operation->error();
  // The retry restarts the same download objects, so the ones collected before the cancel are seen
  // to succeed.
  for (const auto& d : downloads) EXPECT_EQ(d->status(), DownloadStatus::Success) << d->error();
  EXPECT_TRUE(fs::exists(a.savePath));
  EXPECT_TRUE(fs::exists(b.savePath));
  // The cancelled transfers were stopped, not waited for: the retry asked for each file again.
  EXPECT_EQ(RequestsFor("slow-a.bin"), 2u);
  EXPECT_EQ(RequestsFor("slow-b.bin"), 2u);
}

}  // namespace
