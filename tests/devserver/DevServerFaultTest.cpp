// Faults injected per path: status, delay, dropped connection, replaced body, limited uses.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "support/RandomBytes.h"
#include "support/TempFolder.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/FaultInjector.h"

namespace devserver {
namespace {

using namespace std::chrono_literals;

// Each test starts a server with one 200000-byte file and no faults, adds the faults it needs, and
// compares what a client receives with what the server recorded. Faults live in the server and not
// in a connection, so they carry over from one request to the next until their times are used up
// or ClearFaults removes them.
class DevServerFaultTest : public testing::Test {
 protected:
  void SetUp() override {
    data_ = testing_support::PatternBytes(200000);
    folder_.Write("content/Android/a.bundle", data_);
    DevServerSettings settings;
    settings.contentDir = folder_ / "content";
    server_ = std::make_unique<DevServer>(settings);
    ASSERT_TRUE(server_->Start()) << server_->LastError();
  }

  // Opens a new connection for each call, so one that a fault has cut cannot disturb the next
  // request. The result is false when no complete answer came.
  httplib::Result Get(const std::string& path) {
    httplib::Client client("127.0.0.1", server_->Port());
    return client.Get(path);
  }

  testing_support::TempFolder folder_{"devserver"};
  std::string data_;
  std::unique_ptr<DevServer> server_;
};

TEST_F(DevServerFaultTest, LimitedFaultsApplyInOrderThenTheNormalAnswer) {
  // Faults on one path form a queue: the second is not touched until the first is used up. Five
  // requests therefore see 1 x 503, 2 x 500 and then the file twice.
  Fault unavailable;
  unavailable.status = 503;
  unavailable.times = 1;
  Fault broken;
  broken.status = 500;
  broken.times = 2;
  server_->AddFault("/Android/a.bundle", unavailable);
  server_->AddFault("/Android/a.bundle", broken);

  std::vector<int> statuses;
  for (int i = 0; i < 5; ++i) {
    auto got = Get("/Android/a.bundle");
    ASSERT_TRUE(got);
    statuses.push_back(got->status);
  }
  EXPECT_EQ(statuses, (std::vector<int>{503, 500, 500, 200, 200}));
  // Requests answered by a fault are counted like the others.
  EXPECT_EQ(server_->RequestCount("/Android/a.bundle"), 5u);
}

TEST_F(DevServerFaultTest, ReplacesTheBodyAndStatus) {
  Fault fault;
  fault.status = 202;
  fault.body = "{\"ver\":\"2\"}";
  fault.contentType = "application/json";
  server_->AddFault("/version/get", fault);
  httplib::Client client("127.0.0.1", server_->Port());
  auto got = client.Post("/version/get", "", "application/x-www-form-urlencoded");  // no form needed
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 202);
  EXPECT_EQ(got->body, "{\"ver\":\"2\"}");
  EXPECT_EQ(got->get_header_value("Content-Type"), "application/json");
}

TEST_F(DevServerFaultTest, DropsTheConnectionAfterNBytes) {
  Fault fault;
  fault.dropAfterBytes = 70000;
  server_->AddFault("/Android/*", fault);

  httplib::Client client("127.0.0.1", server_->Port());
  std::string received;
  // A failed Get gives no response to read a body from, so the receiver collects the bytes as they
  // arrive. Returning true lets the transfer go on; false would make the client itself end it.
  auto got = client.Get("/Android/a.bundle", [&](const char* data, size_t length) {
    received.append(data, length);
    return true;
  });
  EXPECT_FALSE(got);  // the body ended early
  EXPECT_EQ(received, data_.substr(0, 70000));
  ASSERT_EQ(server_->Requests().size(), 1u);
  // The record holds the bytes sent before the cut, not the file's 200000.
  EXPECT_EQ(server_->Requests()[0].bytes, 70000u);

  // This fault has no limit on its uses and would cut the next download too.
  server_->ClearFaults();
  auto whole = Get("/Android/a.bundle");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->body, data_);
}

TEST_F(DevServerFaultTest, ThrottlesTheBody) {
  Fault fault;
  fault.bytesPerSecond = 1'000'000;  // a fifth of a second for the 200000 bytes
  server_->AddFault("/Android/a.bundle", fault);
  const auto start = std::chrono::steady_clock::now();
  auto got = Get("/Android/a.bundle");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, data_);
  // 200000 / 1000000 is 0.2 s; the bound of 180 ms leaves some slack for the pacing. There is no
  // upper bound, since a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 180ms);
}

// Fault paths are globs over the whole request path.
TEST(FaultPathGlob, MatchesLikeAShellGlobWithSegmentBoundStars) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"/Android/*.bundle", "/Android/ui_0a1b.bundle", true},
      {"/Android/*.bundle", "/Android/versions.json", false},
      {"/Android/*.bundle", "/Android/sub/ui.bundle", false},  // '*' stays within a segment
      {"/Android/*.bundle", "/Android/ui.bundle.tmp", false},  // the whole path must match
      {"/Android/*", "/Android/a.bundle", true},
      {"/Android/*", "/Android/", true},
      {"/Android/*", "/Androidx/a.bundle", false},
      {"/**.json", "/Android/deep/base.json", true},
      {"/Android/**", "/Android/sub/ui.bundle", true},
      {"/*/ui.bundle", "/Android/ui.bundle", true},
      {"/*/ui.bundle", "/a/b/ui.bundle", false},
      {"/**/ui.bundle", "/a/b/ui.bundle", true},
      {"/*a*b*c", "/xaybzc", true},
      {"/*a*b*c", "/xaybz/c", false},
      {"/Android/ui?.bundle", "/Android/ui2.bundle", true},
      {"/Android/ui?.bundle", "/Android/ui.bundle", false},
      {"/a?b", "/a/b", false},
      {"/Android/[cu]*.bundle", "/Android/config.bundle", true},
      {"/Android/[cu]*.bundle", "/Android/table.bundle", false},
      {"/Android/[!cu]*.bundle", "/Android/table.bundle", true},
      {"/v[0-9]", "/v7", true},
      {"/v[0-9]", "/vx", false},
      {"/a[/]b", "/a/b", false},
      {"/star\\*", "/star*", true},
      {"/star\\*", "/starry", false},
      {"/open[bracket", "/open[bracket", true},
      {"/version/get", "/version/get", true},
      {"/version/get", "/version/get2", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaultInjector::Matches(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
}

TEST_F(DevServerFaultTest, AStarInTheMiddleOfAPathAppliesTheFaultAndTheRecordNamesIt) {
  folder_.Write("content/Android/versions.json", "{}");
  Fault fault;
  fault.status = 503;
  server_->AddFault("/Android/*.bundle", fault);
  auto bundle = Get("/Android/a.bundle");
  auto list = Get("/Android/versions.json");
  ASSERT_TRUE(bundle && list);
  EXPECT_EQ(bundle->status, 503);
  EXPECT_EQ(list->status, 200);
  const auto records = server_->Requests();
  ASSERT_EQ(records.size(), 2u);
  // The record names the pattern that was added, not the path that matched it, so a log line leads
  // back to the fault that caused it. The body size is 0 because this fault sets a status and no
  // body.
  EXPECT_EQ(records[0].fault, "/Android/*.bundle");
  EXPECT_EQ(DevServer::FormatAccessLine(records[0]), "GET /Android/a.bundle 503 0 fault=/Android/*.bundle");
  EXPECT_EQ(records[1].fault, "");
}

// The server keeps what clients send only up to its cap.
TEST_F(DevServerFaultTest, RefusesARequestBodyAboveTheCap) {
  httplib::Client client("127.0.0.1", server_->Port());
  // The short form goes first and gets 200, which shows that the 413 below comes from the size and
  // not from the path or the fields.
  auto small = client.Post("/version/get", "app_version=1&channel=Official", "application/x-www-form-urlencoded");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->status, 200);
  auto huge = client.Post("/version/get", "app_version=1&channel=Official&pad=" + std::string(200'000, 'x'),
                          "application/x-www-form-urlencoded");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
  // 64 * 1024 is 65536 bytes, far below the 200000 of padding. The loop checks whatever was
  // recorded, so a refused request that is kept must have its body cut as well.
  for (const auto& record : server_->Requests()) EXPECT_LE(record.body.size(), 64u * 1024u);
}

TEST_F(DevServerFaultTest, DelaysTheAnswer) {
  Fault fault;
  fault.delay = 150ms;
  server_->AddFault("/Android/a.bundle", fault);
  const auto start = std::chrono::steady_clock::now();
  auto got = Get("/Android/a.bundle");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST_F(DevServerFaultTest, StopCutsShortADelayedAnswer) {
  Fault fault;
  fault.delay = 60s;
  server_->AddFault("/slow", fault);
  // Get blocks until the answer comes, so it needs a thread of its own. Its result is ignored, as
  // stopping the server may leave it without an answer.
  std::thread client([this] { Get("/slow"); });
  while (server_->RequestCount("/slow") == 0) std::this_thread::sleep_for(1ms);

  // The count rises when a request arrives, before its delayed answer, so at this point the server
  // is inside the 60 s wait that Stop has to break.
  const auto start = std::chrono::steady_clock::now();
  server_->Stop();
  // The thread uses the fixture through this, so it must end before the test does; a std::thread
  // destroyed without a join would also terminate the whole program.
  client.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);  // not the injected minute
  EXPECT_FALSE(server_->IsRunning());
}

}  // namespace
}  // namespace devserver
