// Web requests against a development server on 127.0.0.1 started by each test.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "support/LoopbackPorts.h"
#include "support/RandomBytes.h"
#include "support/TempFolder.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebTransferWorker.h"
#include "tools/devserver/DevServer.h"
#include "web/WebTestSupport.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using devserver::Fault;

// Starts a new server for each test, so request records and faults from one test do not reach the
// next.
class WebRequestTest : public testing::Test {
 protected:
  void SetUp() override {
    // Large enough to be cut off in the middle, with a known pattern, so a missing or shifted part
    // shows up in a comparison.
    bundle_ = testing_support::PatternBytes(300000);
    folder_.Write("content/Android/versions.json", "{\"bundles\":[]}");
    folder_.Write("content/Android/a.bundle", bundle_);
    devserver::DevServerSettings settings;
    settings.contentDir = folder_ / "content";
    server_ = std::make_unique<devserver::DevServer>(settings);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    ASSERT_TRUE(server_->Start()) << server_->LastError();
  }

  std::string Url(const std::string& path) const { return server_->BaseUrl() + path; }

  void AddFault(const std::string& path, Fault fault) { server_->AddFault(path, std::move(fault)); }

  // Cuts the connection after `bytes` bytes of the answer. With times = 1 just one request is
  // affected, so a second attempt gets through.
  static Fault DropAfter(std::uint64_t bytes) {
    Fault fault;
    fault.dropAfterBytes = bytes;
    fault.times = 1;
    return fault;
  }

  static Fault Delay(std::chrono::milliseconds delay) {
    Fault fault;
    fault.delay = delay;
    return fault;
  }

  // Send returns before the server has seen the request. Tests that cancel or abort wait here
  // first, so that the transfer is really under way.
  void WaitForArrival(const std::string& path) const {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server_->RequestCount(path) == 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline);
      std::this_thread::sleep_for(1ms);
    }
  }

  // Declared before server_ and therefore destroyed after it: the server is gone before its
  // content folder is removed.
  testing_support::TempFolder folder_{"web"};
  std::string bundle_;
  std::unique_ptr<devserver::DevServer> server_;
};

TEST_F(WebRequestTest, GetDeliversStatusBodyAndHeaders) {
  WebRequest request = WebRequest::Get(Url("/Android/a.bundle"));
  // A request does nothing until Send is called.
  EXPECT_FALSE(request.IsDone());
  request.Send();
  WaitUntilDone(request);

  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.ErrorText(), "");
  EXPECT_EQ(request.BodyText(), bundle_);
  ASSERT_EQ(request.BodyBytes().size(), bundle_.size());
  EXPECT_EQ(request.BodyBytes()[12345], static_cast<std::uint8_t>(bundle_[12345]));
  // Asked for in capitals, because header names are matched without regard to case.
  EXPECT_EQ(request.ResponseHeader("CONTENT-LENGTH"), std::to_string(bundle_.size()));
  EXPECT_EQ(request.ReceivedBytes(), bundle_.size());
  EXPECT_EQ(request.ExpectedBytes(), static_cast<std::int64_t>(bundle_.size()));
}

TEST_F(WebRequestTest, PostSendsTheFormFieldsInOrderAndEncoded) {
  WebForm form;
  form.AddField("channel", "TapTap");
  form.AddField("app_version", "1.0.0");
  // Contains the form's own separators and a multi-byte character, which would break the body
  // apart or garble it if sent as they are.
  form.AddField("note", "a b&c=d+\xE4\xB8\xAD");
  WebRequest request = WebRequest::Post(Url("/version/get"), form);
  request.Send();
  WaitUntilDone(request);

  ASSERT_EQ(request.StatusCode(), 200) << request.ErrorText() << request.BodyText();
  const auto answer = nlohmann::json::parse(request.BodyText());
  EXPECT_EQ(answer.at("ver"), "1");
  EXPECT_EQ(answer.at("url"), server_->ContentUrl());
  const auto records = server_->Requests();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].method, "POST");
  // The body as the server received it. The "&", "=" and "+" inside the note arrive as %26, %3D
  // and %2B, so they cannot be mistaken for separators or for an encoded space.
  EXPECT_EQ(records[0].body, "channel=TapTap&app_version=1.0.0&note=a+b%26c%3Dd%2B%E4%B8%AD");
}

TEST_F(WebRequestTest, ReportsFailedAnswersWithStatusAndErrorText) {
  Fault unavailable;
  unavailable.status = 503;
  unavailable.body = "busy";
  AddFault("/busy", unavailable);

  struct Case {
    const char* path;
    long status;
    const char* error;
    const char* body;
  };
  const Case cases[] = {
      {"/Android/versions.json", 200, "", "{\"bundles\":[]}"},
      {"/busy", 503, "HTTP 503", "busy"},
      {"/missing.json", 404, "HTTP 404", "not found\n"},
      {"/../etc/passwd", 404, "HTTP 404", "not found\n"},  // the client normalises the dots away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequest request = WebRequest::Get(Url(c.path));
    request.Send();
    WaitUntilDone(request);
    // An error answer still counts as an answer: it keeps its status and body, and the error text
    // is "HTTP " followed by the status.
    EXPECT_EQ(request.StatusCode(), c.status);
    EXPECT_EQ(request.ErrorText(), c.error);
    EXPECT_EQ(request.BodyText(), c.body);
  }
}

TEST_F(WebRequestTest, ReportsNetworkFailuresWithoutStatus) {
  // Nothing listens on this port, so the connection is refused.
  const std::string url = "http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/x";

  // Three failures that come before any HTTP answer: a refused connection, a scheme other than
  // HTTP, and text that is no address.
  for (const std::string& address : {url, std::string("file:///etc/hostname"), std::string("not a url")}) {
    SCOPED_TRACE(address);
    WebRequest request = WebRequest::Get(address);
    request.Send();
    WaitUntilDone(request);
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_FALSE(request.ErrorText().empty());
    // rfind with position 0 tests for a prefix. A network failure must not read like an HTTP
    // status, so callers can tell the two apart.
    EXPECT_NE(request.ErrorText().rfind("HTTP ", 0), 0u) << request.ErrorText();
    EXPECT_EQ(request.BodyText(), "");
  }
}

TEST_F(WebRequestTest, RangeRequestIsAnsweredWithPartialContent) {
  WebRequest request = WebRequest::Get(Url("/Android/a.bundle"));
  request.SetHeader("Range", "bytes=100-199");
  request.Send();
  WaitUntilDone(request);
  EXPECT_EQ(request.StatusCode(), 206);
  EXPECT_EQ(request.ErrorText(), "");
  // Both ends of a range are included: 100-199 is 100 bytes, which is substr(100, 100).
  EXPECT_EQ(request.BodyText(), bundle_.substr(100, 100));
  EXPECT_EQ(request.ResponseHeader("Content-Range"), "bytes 100-199/300000");
}

TEST_F(WebRequestTest, DownloadWritesTheFileAndNothingElse) {
  const auto file = folder_ / "dl/sub/a.bundle";  // folders are created
  WebRequest request = WebRequest::Download(Url("/Android/a.bundle"), file);
  request.Send();
  WaitUntilDone(request);
  ASSERT_EQ(request.ErrorText(), "");
  EXPECT_EQ(testing_support::TempFolder::Read(file), bundle_);
  // The data is collected under the partial name until the download is complete; afterwards only
  // the finished file remains.
  EXPECT_FALSE(std::filesystem::exists(WebRequest::PartialPath(file)));
  EXPECT_TRUE(request.BodyText().empty());  // the body went to the file
  EXPECT_EQ(request.ReceivedBytes(), bundle_.size());
}

TEST_F(WebRequestTest, DownloadOfAnErrorAnswerLeavesNoFile) {
  const auto file = folder_ / "dl/missing.bundle";
  WebRequest request = WebRequest::Download(Url("/Android/missing.bundle"), file);
  request.Send();
  WaitUntilDone(request);
  EXPECT_EQ(request.StatusCode(), 404);
  EXPECT_EQ(request.ErrorText(), "HTTP 404");
  // The body of an error answer goes to BodyText, even for a download, so an error page cannot end
  // up as the file.
  EXPECT_EQ(request.BodyText(), "not found\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(WebRequest::PartialPath(file)));
}

TEST_F(WebRequestTest, BrokenFreshDownloadKeepsThePreviousFileAndNoPartial) {
  const auto file = folder_.Write("dl/a.bundle", "previous version");
  // Breaks off after 50000 of 300000 bytes.
  AddFault("/Android/a.bundle", DropAfter(50000));
  WebRequest request = WebRequest::Download(Url("/Android/a.bundle"), file);
  request.Send();
  WaitUntilDone(request);
  EXPECT_FALSE(request.ErrorText().empty());
  // The existing file is replaced only by a complete download. Without Resume mode, the bytes
  // received so far are dropped as well.
  EXPECT_EQ(testing_support::TempFolder::Read(file), "previous version");
  EXPECT_FALSE(std::filesystem::exists(WebRequest::PartialPath(file)));
}

TEST_F(WebRequestTest, BrokenDownloadResumesWithARangeRequest) {
  const auto file = folder_ / "dl/a.bundle";
  AddFault("/Android/a.bundle", DropAfter(120000));

  // Resume mode keeps the partial file when the transfer breaks, which the default mode does not.
  WebRequest first = WebRequest::Download(Url("/Android/a.bundle"), file, WebRequest::DownloadMode::Resume);
  first.Send();
  WaitUntilDone(first);
  EXPECT_FALSE(first.ErrorText().empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(testing_support::TempFolder::Read(WebRequest::PartialPath(file)), bundle_.substr(0, 120000));

  WebRequest second = WebRequest::Download(Url("/Android/a.bundle"), file, WebRequest::DownloadMode::Resume);
  second.Send();
  WaitUntilDone(second);
  EXPECT_EQ(second.StatusCode(), 206);
  EXPECT_EQ(second.ErrorText(), "");
  EXPECT_EQ(testing_support::TempFolder::Read(file), bundle_);
  EXPECT_FALSE(std::filesystem::exists(WebRequest::PartialPath(file)));

  const auto records = server_->Requests();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].range, "");
  // The range starts at the size of the partial file: bytes 0 to 119999 are there, so 120000 is
  // the next one.
  EXPECT_EQ(records[1].range, "bytes=120000-");
  // Just the remaining 180000 bytes were sent, so the first part was not fetched twice.
  EXPECT_EQ(records[1].bytes, bundle_.size() - 120000);
}

TEST_F(WebRequestTest, ResumeRestartsWhenTheServerSendsTheWholeFile) {
  const auto file = folder_ / "dl/a.bundle";
  // Written under the name PartialPath gives, so the request takes it for its own earlier start.
  // It is 11 bytes long, hence the range expected at the end.
  folder_.Write("dl/a.bundle.part", "stale bytes");
  Fault ignoresRange;  // a full 200 answer whatever the Range header says
  ignoresRange.body = bundle_;
  AddFault("/Android/a.bundle", ignoresRange);

  WebRequest request = WebRequest::Download(Url("/Android/a.bundle"), file, WebRequest::DownloadMode::Resume);
  request.Send();
  WaitUntilDone(request);
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.ErrorText(), "");
  // A 200 answer begins at byte 0, so the partial file must be started over. Appending would leave
  // "stale bytes" in front of the content.
  EXPECT_EQ(testing_support::TempFolder::Read(file), bundle_);
  EXPECT_EQ(server_->Requests().at(0).range, "bytes=11-");
}

TEST_F(WebRequestTest, ResumeOfAPartialLongerThanTheFileStartsOverNextTime) {
  const auto file = folder_ / "dl/a.bundle";
  // 300005 bytes, so the resumed range would begin beyond the end of the 300000-byte file, and the
  // server answers 416.
  folder_.Write("dl/a.bundle.part", bundle_ + "extra");
  WebRequest first = WebRequest::Download(Url("/Android/a.bundle"), file, WebRequest::DownloadMode::Resume);
  first.Send();
  WaitUntilDone(first);
  EXPECT_EQ(first.StatusCode(), 416);
  EXPECT_EQ(first.ErrorText(), "HTTP 416");
  // The partial file has to go: if it stayed, each retry would ask for the same impossible range
  // and get 416 again.
  EXPECT_FALSE(std::filesystem::exists(WebRequest::PartialPath(file)));

  WebRequest second = WebRequest::Download(Url("/Android/a.bundle"), file, WebRequest::DownloadMode::Resume);
  second.Send();
  WaitUntilDone(second);
  EXPECT_EQ(second.ErrorText(), "");
  EXPECT_EQ(testing_support::TempFolder::Read(file), bundle_);
}

TEST_F(WebRequestTest, DisposingAnInFlightRequestCancelsIt) {
  // Far longer than the test may take, so neither answer can arrive before the requests are
  // cancelled.
  AddFault("/slow", Delay(60s));
  AddFault("/Android/a.bundle", Delay(60s));
  const auto file = folder_ / "dl/a.bundle";

  WebRequest get = WebRequest::Get(Url("/slow"));
  get.Send();
  WebRequest download = WebRequest::Download(Url("/Android/a.bundle"), file);
  download.Send();
  WaitForArrival("/slow");
  WaitForArrival("/Android/a.bundle");

  const auto start = std::chrono::steady_clock::now();
  // Cancels explicitly; the block below does the same through the destructor of an object that
  // took over the running download.
  get.Dispose();
  { WebRequest goesOutOfScope = std::move(download); }
  // The limit lies well below the 60-second delay yet leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);  // did not wait for the answer
  EXPECT_TRUE(get.IsDisposed());
  // A cancelled request counts as done, so a loop that waits for it ends; its status stays 0
  // because no answer came.
  EXPECT_TRUE(get.IsDone());
  EXPECT_EQ(get.StatusCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(WebRequest::PartialPath(file)));

  // The worker goes on serving new requests.
  WebRequest next = WebRequest::Get(Url("/Android/versions.json"));
  next.Send();
  WaitUntilDone(next);
  EXPECT_EQ(next.StatusCode(), 200);
}

TEST_F(WebRequestTest, ManyRequestsRunSideBySide) {
  // Half of the requests are held back and the other half carry a large body, so transfers of both
  // kinds overlap.
  AddFault("/Android/versions.json", Delay(100ms));
  std::vector<WebRequest> requests;
  for (int i = 0; i < 24; ++i) {
    // The vector moves its elements as it grows, so requests already sent must keep working after
    // a move.
    requests.push_back(WebRequest::Get(Url(i % 2 == 0 ? "/Android/versions.json" : "/Android/a.bundle")));
    requests.back().Send();
  }
  // Waits in the order of sending, although the requests may finish in another order.
  for (size_t i = 0; i < requests.size(); ++i) {
    WaitUntilDone(requests[i]);
    EXPECT_EQ(requests[i].StatusCode(), 200);
    // The body must match the request's own address, which would fail if parallel transfers mixed
    // up their data.
    EXPECT_EQ(requests[i].BodyText(), i % 2 == 0 ? "{\"bundles\":[]}" : bundle_);
  }
}

TEST_F(WebRequestTest, ShuttingTheWorkerDownAbortsTransfersAndALaterRequestRestartsIt) {
  AddFault("/slow", Delay(60s));
  WebRequest slow = WebRequest::Get(Url("/slow"));
  slow.Send();
  WaitForArrival("/slow");

  WebTransferWorker::Shared()->Shutdown();
  // Checked without waiting: Shutdown returns only after the running requests have been marked as
  // done.
  EXPECT_TRUE(slow.IsDone());
  EXPECT_EQ(slow.ErrorText(), "aborted");

  // The worker is shared by the whole process, so it has to start again here, or later tests could
  // not send anything.
  WebRequest next = WebRequest::Get(Url("/Android/versions.json"));
  next.Send();
  WaitUntilDone(next);
  EXPECT_EQ(next.StatusCode(), 200);
}

}  // namespace
}  // namespace engine
