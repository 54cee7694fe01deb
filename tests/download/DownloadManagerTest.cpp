/*
 * Runs real downloads against a local server and checks three things: the status and error of the
 * Download, the files on disk, and the requests the server saw. A test usually puts a file on the
 * server with Serve, adds faults for its path, hands the description to DownloadAsync and waits
 * for the end. Bytes gather in savePath + ".tmp" and reach savePath only after the checks, so many
 * tests look at both names. Faults must be in place before the download starts, since a worker may
 * send its request at once.
 */
#include <ostream>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "download/RangeIgnoringServer.h"
#include "support/SelfSignedCertificate.h"
#include "support/RandomBytes.h"
#include "tools/devserver/DevServer.h"
#include "versioning/download/DownloadManager.h"
#include "versioning/download/DownloadTransfer.h"
#include "versioning/format/ContentHash.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using devserver::DevServer;
using devserver::Fault;
using namespace std::chrono_literals;
using versioning::Download;
using versioning::DownloadInfo;
using versioning::DownloadManager;
using versioning::DownloadSettings;
using versioning::DownloadStatus;

namespace {

using testing_support::RandomBytes;

std::string Sha256(const std::string& bytes) { return versioning::HashText(bytes); }

// A file that cannot be opened reads as an empty string, so a missing file shows up as a
// difference and not as an exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns false after the limit instead of hanging, so calls belong inside ASSERT_TRUE. It says
// only that the download has ended; whether it succeeded is for the caller to check.
bool WaitDone(const Download& download, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!download.isDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Watches the manager as a whole, where WaitDone watches one download. It gives up silently after
// 30 s, so the caller has to check the state that matters to it.
void WaitIdle(const DownloadManager& manager) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (manager.isDownloading() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Each test has its own server and folder. The managers are locals of the test bodies because
// their settings differ, which also means they are gone before TearDown stops the server.
// contents_ keeps the served bytes by name for ExpectInPlace.
class DownloadManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "content");
    server_ = std::make_unique<DevServer>(devserver::DevServerSettings{.contentDir = dir_ / "content"});
    ASSERT_TRUE(server_->Start()) << server_->LastError();
  }
  void TearDown() override {
    server_->Stop();
  }

  // Puts a file on the server and describes it with its size (and hash when asked).
  DownloadInfo Serve(const std::string& name, size_t length, bool withHash = false) {
    // The content depends on the name, so two downloads that ended up in each other's place would
    // be noticed.
    std::string bytes = RandomBytes(length, static_cast<unsigned>(std::hash<std::string>{}(name)));
    const fs::path file = dir_ / "content" / name;
    // A name may contain folders, as "many/file0.bin" does.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    DownloadInfo info;
    info.url = server_->ContentUrl() + name;
    info.savePath = (dir_ / "dl" / name).string();
    // The size is the true one. Tests that need a wrong or unknown size change the returned
    // description before passing it on.
    info.size = static_cast<int64_t>(length);
    if (withHash) info.hash = Sha256(bytes);
    // Moves the bytes away, so this has to come after the file is written and the hash taken.
    contents_[name] = std::move(bytes);
    return info;
  }

  void AddFault(const std::string& name, Fault fault) { server_->AddFault("/" + name, fault); }

  std::vector<devserver::RequestRecord> Requests(const std::string& name) const {
    std::vector<devserver::RequestRecord> matching;
    // Keeps the server's order, so the first element is the first attempt and back() the latest.
    for (auto& record : server_->Requests())
      if (record.path == "/" + name) matching.push_back(record);
    return matching;
  }

  void ExpectInPlace(const DownloadInfo& info, const std::string& name) {
    // Comparing inside EXPECT_TRUE keeps up to a megabyte of binary data out of the failure
    // message.
    EXPECT_TRUE(ReadFile(info.savePath) == contents_[name]) << name << " differs";
    EXPECT_FALSE(fs::exists(info.savePath + ".tmp")) << name;
  }

  testing_support::TempFolder temp_{"download"};
  // Set from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
  std::unique_ptr<DevServer> server_;
  std::map<std::string, std::string> contents_;
};

TEST_F(DownloadManagerTest, DownloadsManyFilesInParallelAndMovesThemIntoPlace) {
  DownloadManager manager(DownloadSettings{.parallelism = 4});
  std::vector<std::pair<std::string, std::shared_ptr<Download>>> downloads;
  for (int i = 0; i < 24; ++i) {
    const std::string name = "many/file" + std::to_string(i) + ".bin";
    // The delay keeps requests open long enough for the loop below to see them overlap: 24 files,
    // four at a time, make six rounds of 40 ms or about 240 ms.
    AddFault(name, Fault{.delay = 40ms});
    downloads.emplace_back(name, manager.DownloadAsync(Serve(name, 20'000 + i * 1000, i % 2 == 0)));
  }
  // Requests arrive (and are counted) before their delayed answers: at most four at a time.
  size_t mostInFlight = 0;
  while (manager.isDownloading()) {
    // Arrivals are read before answers. An answer finishing between the two reads can only lower
    // the difference, so the sample never shows more requests in flight than there were. It can
    // make answered the larger one, and the comparison below then keeps the unsigned subtraction
    // from wrapping.
    const size_t arrived = server_->TotalRequestCount();
    const size_t answered = server_->Requests().size();
    mostInFlight = std::max(mostInFlight, arrived > answered ? arrived - answered : 0);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_GT(mostInFlight, 1u);
  EXPECT_LE(mostInFlight, 4u);
  for (auto& [name, download] : downloads) {
    ASSERT_TRUE(WaitDone(*download)) << name;
    EXPECT_EQ(download->status(), DownloadStatus::Success) << name << ": " << download->error();
    EXPECT_EQ(download->downloadedBytes(), download->info().size);
    ExpectInPlace(download->info(), name);
  }
}

TEST_F(DownloadManagerTest, SecondRequestForTheSameAddressReusesTheDownload) {
  DownloadManager manager;
  DownloadInfo info = Serve("same.bin", 50'000);
  // Holds the first download open, so that it is still running when the second request for its
  // address is made.
  AddFault("same.bin", Fault{.delay = 200ms});
  auto first = manager.DownloadAsync(info);
  auto second = manager.DownloadAsync(info);
  // Both calls return the same object, and the single request counted below shows that nothing was
  // fetched twice.
  EXPECT_EQ(first, second);
  ASSERT_TRUE(WaitDone(*first));
  EXPECT_EQ(first->status(), DownloadStatus::Success);
  EXPECT_EQ(Requests("same.bin").size(), 1u);
}

TEST_F(DownloadManagerTest, DroppedConnectionIsResumedWithARangeRequest) {
  DownloadManager manager;
  DownloadInfo info = Serve("big.bin", 1 << 20, true);
  // The file has 1 << 20 = 1048576 bytes, so the cut falls well inside it. With one use the fault
  // leaves the second request alone.
  AddFault("big.bin", Fault{.dropAfterBytes = 300'000, .times = 1});
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  ExpectInPlace(info, "big.bin");
  auto requests = Requests("big.bin");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].range, "");
  // The resume starts at the count of bytes already received: offsets 0 to 299999 are on disk, so
  // 300000 is the next. The hash in the description then proves that the two parts fit together.
  EXPECT_EQ(requests[1].range, "bytes=300000-");
}

TEST_F(DownloadManagerTest, WithoutRetriesADropFailsAndRetryResumesThePartialFile) {
  DownloadManager manager;
  DownloadInfo info = Serve("cut.bin", 400'000, true);
  AddFault("cut.bin", Fault{.dropAfterBytes = 100'000, .times = 1});
  auto download = manager.DownloadAsync(info);
  download->SetRetryEnabled(false);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Failed);
  EXPECT_FALSE(download->error().empty());
  EXPECT_FALSE(fs::exists(info.savePath));
  // A lost connection keeps the partial file, unlike a mismatch, which removes it. Its 100000
  // bytes are what the retry below continues from.
  EXPECT_EQ(fs::file_size(info.savePath + ".tmp"), 100'000u);

  // Retry works on the same Download object. The wait that follows relies on the object no longer
  // being done when Retry returns, or it would end at once with the old failure.
  manager.Retry(download);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  ExpectInPlace(info, "cut.bin");
  EXPECT_EQ(Requests("cut.bin").back().range, "bytes=100000-");
}

TEST_F(DownloadManagerTest, ServerIgnoringTheRangeRestartsTheFile) {
  testing_support::RangeIgnoringServer plainServer;  // outlives the manager's connections
  DownloadManager manager;
  const std::string bytes = RandomBytes(200'000, 7);
  plainServer.Put("norange.bin", bytes);
  DownloadInfo info{.hash = Sha256(bytes),
                    .savePath = (dir_ / "dl" / "norange.bin").string(),
                    .size = 200'000,
                    .url = plainServer.Url("norange.bin")};
  // A partial file from an earlier run.
  fs::create_directories(fs::path(info.savePath).parent_path());
  // These are the right first 50000 bytes, so resuming is tried. The server answers with the whole
  // file, and appending that would give 250000 bytes; the download has to start again from offset
  // 0.
  std::ofstream(info.savePath + ".tmp", std::ios::binary) << bytes.substr(0, 50'000);
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  EXPECT_TRUE(ReadFile(info.savePath) == bytes);
  // One range is recorded: the full answer to the range request is itself used for the restart.
  EXPECT_EQ(plainServer.ranges(), std::vector<std::string>{"bytes=50000-"});
}

// The label also becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
struct ServerErrorCase {
  const char* label;
  bool retries;
  size_t expectedRequests;
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const ServerErrorCase& c, std::ostream* os) { *os << c.label; }

class ServerErrorTest : public DownloadManagerTest, public ::testing::WithParamInterface<ServerErrorCase> {};

TEST_P(ServerErrorTest, AnErrorAnswerFailsWithoutWritingTheBody) {
  // maxRetries counts the attempts after the first: with 2 a failing download sends 1 + 2 = 3
  // requests, and with retries off it sends 1.
  DownloadManager manager(DownloadSettings{.maxRetries = 2});
  DownloadInfo info = Serve("broken.bin", 1000);
  // Without a limit on its uses the fault meets the retries as well, so the download cannot
  // recover.
  AddFault("broken.bin", Fault{.status = 500});
  auto download = manager.DownloadAsync(info);
  download->SetRetryEnabled(GetParam().retries);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Failed);
  EXPECT_NE(download->error().find("500"), std::string::npos) << download->error();
  EXPECT_EQ(Requests("broken.bin").size(), GetParam().expectedRequests);
  EXPECT_FALSE(fs::exists(info.savePath));
  // An empty partial file is accepted. The body of an error answer must not be in it, because a
  // later resume would take those bytes for the start of the file.
  EXPECT_FALSE(fs::exists(info.savePath + ".tmp") && fs::file_size(info.savePath + ".tmp") > 0);
}

INSTANTIATE_TEST_SUITE_P(Retries, ServerErrorTest,
                         ::testing::Values(ServerErrorCase{"off", false, 1}, ServerErrorCase{"on", true, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DownloadManagerTest, AutomaticRetryRecoversFromOneErrorAnswer) {
  DownloadManager manager;
  DownloadInfo info = Serve("flaky.bin", 5000);
  AddFault("flaky.bin", Fault{.status = 503, .times = 1});
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  // The first attempt is not counted, so one 503 followed by the file gives 1.
  EXPECT_EQ(download->retryCount(), 1);
  ExpectInPlace(info, "flaky.bin");
}

TEST_F(DownloadManagerTest, CancelStopsTheDownloadAndLeavesNothingInPlace) {
  // With a single worker the second download has to wait in the queue behind the first.
  DownloadManager manager(DownloadSettings{.parallelism = 1});
  DownloadInfo running = Serve("slow.bin", 100'000);
  DownloadInfo queued = Serve("queued.bin", 100'000);
  AddFault("slow.bin", Fault{.delay = 30s});  // held back until the cancel (or the server's end)
  auto first = manager.DownloadAsync(running);
  auto second = manager.DownloadAsync(queued);
  // The worker is on the first once its request has reached the server.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (server_->RequestCount("/slow.bin") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop above also ends at its deadline; this check tells the two apart before anything is
  // cancelled.
  ASSERT_EQ(server_->RequestCount("/slow.bin"), 1u);
  // The queued one first: cancelled, the running one frees the worker at once, which would take
  // up a queued download not yet cancelled.
  second->Cancel();
  first->Cancel();
  // The status must change within Cancel, before the worker has let go of the transfer. It is
  // checked again once the manager is idle, to show that the ending transfer does not overwrite it
  // with a failure.
  EXPECT_EQ(first->status(), DownloadStatus::Canceled);
  EXPECT_EQ(first->error(), "User Cancel.");
  WaitIdle(manager);
  EXPECT_EQ(first->status(), DownloadStatus::Canceled);
  EXPECT_EQ(second->status(), DownloadStatus::Canceled);
  EXPECT_FALSE(fs::exists(running.savePath));
  EXPECT_FALSE(fs::exists(queued.savePath));
  // A download cancelled in the queue must not reach the server at all.
  EXPECT_TRUE(Requests("queued.bin").empty());
}

TEST_F(DownloadManagerTest, ACanceledDownloadCanBeRetried) {
  DownloadManager manager;
  DownloadInfo info = Serve("again.bin", 10'000);
  // The answer is held for 200 ms, so a cancel after 50 ms comes before the file does. The single
  // use leaves the retry without a delay.
  AddFault("again.bin", Fault{.delay = 200ms, .times = 1});
  auto download = manager.DownloadAsync(info);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  download->Cancel();
  // Follows the cancel at once, without waiting for the worker to drop the first attempt, so Retry
  // has to cope with a transfer that may still be winding down.
  manager.Retry(download);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  ExpectInPlace(info, "again.bin");
}

// sizeDelta is added to the true size of 30000: -10 describes a file of 29990 bytes, 10 one of
// 30010. In those two cases the hash is right, so the size alone must cause the refusal.
struct MismatchCase {
  const char* label;
  int64_t sizeDelta;
  bool wrongHash;
};
// Cases print as their label in test names and failures.
[[maybe_unused]] void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.label; }

class MismatchTest : public DownloadManagerTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(MismatchTest, AFileThatDoesNotMatchItsDescriptionIsRefused) {
  DownloadManager manager;
  DownloadInfo info = Serve("tampered.bin", 30'000, true);
  info.size += GetParam().sizeDelta;
  if (GetParam().wrongHash) info.hash = Sha256("something else");
  // An older copy already in place stays as it was rather than being overwritten.
  fs::create_directories(fs::path(info.savePath).parent_path());
  std::ofstream(info.savePath, std::ios::binary) << "old";
  auto download = manager.DownloadAsync(info);
  // Without this the mismatch could be tried again, and the test is about a single refusal.
  download->SetRetryEnabled(false);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Failed);
  EXPECT_NE(download->error().find("mismatch"), std::string::npos) << download->error();
  EXPECT_EQ(ReadFile(info.savePath), "old");
  // Refused bytes must not stay behind: a later attempt would resume from them and could not end
  // up with the right file.
  EXPECT_FALSE(fs::exists(info.savePath + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Descriptions, MismatchTest,
                         ::testing::Values(MismatchCase{"hash", 0, true}, MismatchCase{"shorterThanServed", -10, false},
                                           MismatchCase{"longerThanServed", 10, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DownloadManagerTest, CompletePartialFileIsVerifiedWithoutFetching) {
  DownloadManager manager;
  DownloadInfo info = Serve("done.bin", 8000, true);
  fs::create_directories(fs::path(info.savePath).parent_path());
  // The partial file already has all 8000 bytes, so there is no range left to ask for. Its hash is
  // still checked before it is moved, as the bytes come from an earlier run.
  std::ofstream(info.savePath + ".tmp", std::ios::binary) << contents_["done.bin"];
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  ExpectInPlace(info, "done.bin");
  EXPECT_TRUE(Requests("done.bin").empty());
}

TEST_F(DownloadManagerTest, TotalsCoverTheTrackedDownloadsUntilANewBatchStarts) {
  DownloadManager manager;
  // The first answer is held back so that both downloads are surely in one batch when the second is added.
  DownloadInfo first = Serve("a.bin", 1000), second = Serve("b.bin", 3000);
  AddFault("a.bin", Fault{.delay = 200ms});
  auto a = manager.DownloadAsync(first);
  auto b = manager.DownloadAsync(second);
  EXPECT_TRUE(manager.isDownloading());
  // The total comes from the descriptions, 1000 + 3000, and is known before any byte arrives.
  EXPECT_EQ(manager.totalSize(), 4000);
  ASSERT_TRUE(WaitDone(*a) && WaitDone(*b));
  // The manager must be idle before the next download is added, or that one would join this batch.
  WaitIdle(manager);
  EXPECT_FALSE(manager.isDownloading());
  EXPECT_EQ(manager.totalDownloadedBytes(), 4000);
  EXPECT_EQ(manager.totalSize(), 4000);

  auto c = manager.DownloadAsync(Serve("c.bin", 500));
  // A download added to an idle manager starts a new batch, so the total is 500 and not 4500.
  EXPECT_EQ(manager.totalSize(), 500);
  ASSERT_TRUE(WaitDone(*c));
  WaitIdle(manager);
  EXPECT_EQ(manager.totalDownloadedBytes(), 500);
}

TEST_F(DownloadManagerTest, FileOfUnknownSizeIsTakenAsServed) {
  DownloadManager manager;
  DownloadInfo info = Serve("versions.json", 700);
  // Zero means that the size is not known. As no hash was asked for either, the file is accepted
  // at the length the server sends.
  info.size = 0;
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  ExpectInPlace(info, "versions.json");
}

TEST_F(DownloadManagerTest, MissingFileFails) {
  DownloadManager manager;
  DownloadInfo info;
  info.url = server_->ContentUrl() + "nothing-here.bin";
  info.savePath = (dir_ / "nothing-here.bin").string();
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Failed);
  // The status code has to appear in the error text, so that a missing file can be told from a
  // lost connection.
  EXPECT_NE(download->error().find("404"), std::string::npos) << download->error();
  EXPECT_FALSE(fs::exists(info.savePath));
}

}  // namespace

namespace {

TEST_F(DownloadManagerTest, AFastDownloadStillShowsATransferRate) {
  // Over loopback a few megabytes arrive well inside the rate's first quarter-second window.
  DownloadManager manager;
  auto download = manager.DownloadAsync(Serve("quick.bin", 4 << 20));
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success);
  // Read after the download has ended. A rate worked out only at the end of a full window would
  // still be 0 here.
  EXPECT_GT(manager.speed(), 0);
}

}  // namespace

namespace {

TEST_F(DownloadManagerTest, OnlyFullWebAddressesAreFetched) {
  // An unset content address leaves "Android/..." behind; it must not be taken for a host name.
  DownloadManager manager;
  // The cases are an address without a scheme, two schemes that are not for the web, and an empty
  // address.
  for (const char* url : {"Android/versions.json", "ftp://127.0.0.1/x", "file:///etc/hostname", ""}) {
    DownloadInfo info;
    info.url = url;
    info.savePath = (dir_ / "dl" / "x.bin").string();
    auto download = manager.DownloadAsync(info);
    ASSERT_TRUE(WaitDone(*download)) << url;
    EXPECT_EQ(download->status(), DownloadStatus::Failed) << url;
    // The text matters: the failure must come from the check of the address and not from a
    // connection that was tried and failed.
    EXPECT_NE(download->error().find("not an http or https address"), std::string::npos) << download->error();
  }
  // Schemes are compared without regard to case. This asks the check directly, so nothing is sent
  // to that host.
  EXPECT_TRUE(versioning::DownloadTransfer::IsWebAddress("HTTPS://example.test/a"));
}

}  // namespace

namespace {

// A server that drips its bytes must not hold a download: below the floor for the stall time it
// fails, so that a retry can run.
TEST_F(DownloadManagerTest, AStalledDownloadFailsAndItsRetryFetchesTheFile) {
  const DownloadInfo info = Serve("drip.bin", 60'000);
  // At 200 bytes a second the 60000 bytes would take 300 s. That is below the floor of 1000 set in
  // the next line, so the download should fail soon after one second.
  AddFault("drip.bin", Fault{.bytesPerSecond = 200, .times = 1});
  // With automatic retries on, a second attempt would succeed and hide the failure.
  DownloadManager manager(DownloadSettings{.maxRetries = 0, .lowSpeedBytesPerSecond = 1000, .lowSpeedSeconds = 1});
  const auto started = std::chrono::steady_clock::now();
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download, 20s));
  EXPECT_EQ(download->status(), DownloadStatus::Failed);
  EXPECT_NE(download->error().find("too slow"), std::string::npos) << download->error();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

  // The slow answer had one use, so this attempt runs at full speed.
  manager.Retry(download);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  ExpectInPlace(info, "drip.bin");
}

// A server just above the stall floor must not hold a download for hours either: past the
// deadline from its size and the minimum mean rate it fails, and its retry resumes it.
TEST_F(DownloadManagerTest, ADownloadSlowerThanTheMeanRateFailsAtItsDeadlineAndItsRetryResumes) {
  const DownloadInfo info = Serve("slow.bin", 2'000);
  AddFault("slow.bin", Fault{.bytesPerSecond = 400, .times = 1});  // 5 s for the file
  // 400 bytes a second is above the floor of 100, so the stall rule does not apply. What remains
  // is the deadline: 2000 / 4000 = 0.5 s, with no grace added. At a steady rate about 200 bytes
  // have arrived by then.
  DownloadManager manager(DownloadSettings{.maxRetries = 0,
                                           .lowSpeedBytesPerSecond = 100,
                                           .lowSpeedSeconds = 20,
                                           .minMeanBytesPerSecond = 4'000,  // 0.5 s for the file
                                           .deadlineGraceSeconds = 0});
  const auto started = std::chrono::steady_clock::now();
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download, 20s));
  EXPECT_EQ(download->status(), DownloadStatus::Failed);
  EXPECT_NE(download->error().find("too slow"), std::string::npos) << download->error();
  // Below the 5 s the whole file would need, so the failure cannot have come at the end of the
  // transfer.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  // The exact count depends on timing, so it is read from the disk. That has to happen before
  // Retry, which adds to this file and then moves it away.
  const int64_t partial = static_cast<int64_t>(fs::file_size(info.savePath + ".tmp"));
  EXPECT_GT(partial, 0);

  manager.Retry(download);
  ASSERT_TRUE(WaitDone(*download));
  EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
  ExpectInPlace(info, "slow.bin");
  ASSERT_EQ(Requests("slow.bin").size(), 2u);
  // The retry asks for the first missing byte: with 200 bytes on disk it sends "bytes=200-".
  EXPECT_EQ(Requests("slow.bin")[1].range, "bytes=" + std::to_string(partial) + "-");
}

// An answer announcing more bytes than the file may have is refused from its headers: not a
// byte of it is counted or written (a drip server would otherwise fill the cap on every retry).
TEST_F(DownloadManagerTest, AnAnnouncedLengthAboveTheExpectedSizeOrTheCapIsRefusedBeforeWriting) {
  struct Case {
    const char* name;
    int64_t size, maxSize;
    const char* error;
  };
  // The server announces 40000 bytes both times. In the first case that is above the size of 5000.
  // In the second the size is unknown, so maxSize sets the limit instead.
  const Case cases[] = {
      {"above the expected size", 5'000, 0, "more than the expected 5000"},
      {"above the cap of a file of unknown size", 0, 5'000, "more than 5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadInfo info = Serve("big.bin", 40'000);
    info.size = c.size;
    info.maxSize = c.maxSize;
    // Both rounds use the same file name, so the fault of the first would still be queued in the
    // second.
    server_->ClearFaults();
    AddFault("big.bin", Fault{.bytesPerSecond = 4'000});  // 10 s to send it all
    DownloadManager manager(DownloadSettings{.maxRetries = 0});
    auto download = manager.DownloadAsync(info);
    int64_t mostCounted = 0;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Samples the byte counter while the download runs, which WaitDone would not do. Looking only
    // at the end would miss bytes that were counted and then taken back.
    while (!download->isDone() && std::chrono::steady_clock::now() < deadline) {
      mostCounted = std::max(mostCounted, download->downloadedBytes());
      std::this_thread::sleep_for(1ms);
    }
    // The loop stops after 5 s, while sending all 40000 bytes takes 10 s, so a download that read
    // the body to its end would still be running here.
    ASSERT_TRUE(download->isDone());
    EXPECT_EQ(download->status(), DownloadStatus::Failed);
    EXPECT_NE(download->error().find(c.error), std::string::npos) << download->error();
    EXPECT_NE(download->error().find("announces 40000"), std::string::npos) << download->error();
    EXPECT_EQ(mostCounted, 0);
    EXPECT_FALSE(fs::exists(info.savePath + ".tmp"));
    EXPECT_FALSE(fs::exists(info.savePath));
  }
}

// An https address must not be redirected to plain http; https to https is followed.
class RedirectTest : public DownloadManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RedirectTest, AnHttpsDownloadFollowsRedirectsOnlyToHttps) {
  const bool toPlainHttp = GetParam();
  // The file is on the plain server in both cases, so a redirect to it would succeed if it were
  // followed. The secure server sends the same bytes, which lets ExpectInPlace check either route.
  const DownloadInfo plain = Serve("file.bin", 20'000);
  const std::string bytes = contents_["file.bin"];
  ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(dir_ / "cert.pem", dir_ / "key.pem"));
  // Reads the certificate and key from disk, so both files must have been written before this
  // line.
  httplib::SSLServer secure((dir_ / "cert.pem").c_str(), (dir_ / "key.pem").c_str());
  ASSERT_TRUE(secure.is_valid());
  // One request per connection: stop() would otherwise wait out the keep-alive of the connection
  // the download manager keeps open.
  secure.set_keep_alive_max_count(1);
  // Binding before the listener thread starts makes the port known here, where the addresses for
  // the handlers and the download are built.
  const int port = secure.bind_to_any_port("127.0.0.1");
  const std::string secureBase = "https://127.0.0.1:" + std::to_string(port);
  secure.Get("/moved", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(toPlainHttp ? plain.url : secureBase + "/file.bin");
  });
  secure.Get("/file.bin", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(bytes, "application/octet-stream");
  });
  std::thread listener([&] { secure.listen_after_bind(); });
  while (!secure.is_running()) std::this_thread::sleep_for(1ms);

  // Keeps the size and save path of the plain file; only the address changes, to the one that
  // redirects.
  DownloadInfo info = plain;
  info.url = secureBase + "/moved";
  // The certificate is signed by itself, so it has to be named as the one to accept. Without it
  // the secure connection would fail before any redirect, and the plain http case would pass for
  // the wrong reason.
  DownloadManager manager(DownloadSettings{.maxRetries = 0, .caFile = (dir_ / "cert.pem").string()});
  auto download = manager.DownloadAsync(info);
  ASSERT_TRUE(WaitDone(*download));
  // listen_after_bind returns only once the server is stopped, so the join has to come second.
  secure.stop();
  listener.join();
  if (toPlainHttp) {
    EXPECT_EQ(download->status(), DownloadStatus::Failed);
    EXPECT_TRUE(Requests("file.bin").empty());  // the plain server was never asked
    EXPECT_FALSE(fs::exists(info.savePath));
  } else {
    EXPECT_EQ(download->status(), DownloadStatus::Success) << download->error();
    ExpectInPlace(info, "file.bin");
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, RedirectTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ToHttp" : "ToHttps"; });

}  // namespace
