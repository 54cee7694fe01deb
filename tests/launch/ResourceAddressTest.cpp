// Main's resource-address request against a real development server on 127.0.0.1, with the launch
// scene on a manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launch/LaunchFixture.h"
#include "support/LoopbackPorts.h"
#include "tools/devserver/DevServer.h"

using testing_support::LaunchFixture;
using Vesper::Main;
using State = Main::State;
using namespace std::chrono_literals;

namespace {

constexpr const char* kVersionPath = "/version/get";

// Web requests complete on the web worker thread: keep stepping frames (advancing the clock by `dt`
// each, with a short real pause in between) until `done` holds or `limit` of real time passed (generous:
// a loaded test machine can take seconds to answer).
bool StepUntil(LaunchFixture& f, const std::function<bool()>& done, double dt = 0,
               std::chrono::milliseconds limit = 20000ms) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    f.Frame(dt);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Keeps stepping frames without moving the clock for `span` of real time, so that a request sent in
// that time would reach the server.
void StepFor(LaunchFixture& f, std::chrono::milliseconds span) {
  StepUntil(
      f, [] { return false; }, 0, span);
}

// One row of the kernel's IPv4 TCP table.
struct TcpRow {
  std::string local, remote, state, inode;
};

std::vector<TcpRow> TcpTable() {
  std::vector<TcpRow> rows;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // header
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    TcpRow row;
    std::string slot, queues, timer, retransmits, uid, timeout;
    fields >> slot >> row.local >> row.remote >> row.state >> queues >> timer >> retransmits >> uid >> timeout >>
        row.inode;
    rows.push_back(row);
  }
  return rows;
}

std::string LoopbackAddress(int port) {
  char text[32];
  std::snprintf(text, sizeof text, "0100007F:%04X", port);
  return text;
}

// The client end of this process's connection to 127.0.0.1:`port` (its local address in the kernel's
// table), or "" when there is not exactly one. Other test processes may connect to the same port
// number (a port freed by one of their servers and taken by ours), so connections are told apart
// by the socket inodes this process owns.
std::string OwnClientEnd(int port) {
  std::set<std::string> ownInodes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.starts_with("socket:[")) ownInodes.insert(target.substr(8, target.size() - 9));
  }
  std::vector<std::string> ends;
  for (const auto& row : TcpTable())
    if (row.remote == LoopbackAddress(port) && ownInodes.count(row.inode)) ends.push_back(row.local);
  return ends.size() == 1 ? ends.front() : "";
}

// States of the server's ends of the TCP connections to 127.0.0.1:`port` whose client end is
// `clientEnd`: "01" established, "08" close-wait (the client has closed its end). Only those two
// count: TIME_WAIT remnants that other processes left on the same port number are left out.
std::vector<std::string> ServerConnectionStates(int port, const std::string& clientEnd) {
  std::vector<std::string> states;
  for (const auto& row : TcpTable())
    if (row.local == LoopbackAddress(port) && row.remote == clientEnd && (row.state == "01" || row.state == "08"))
      states.push_back(row.state);
  return states;
}

std::string DownloadURL() { return versioning::VersionManager::Current().downloadURL(); }

class ResourceAddressTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start()) << server.LastError(); }

  // The package's build settings pointed at this test's configuration server.
  nlohmann::json Settings(nlohmann::json overrides = nlohmann::json::object()) {
    overrides["serverUrl"] = server.BaseUrl();
    return overrides;
  }

  // Loads the launch scene and runs the first frame (start-up, and the request goes out) without
  // moving the clock. The request's own records start once the components' per-frame calls are
  // done (the request is sent in one of them): the answer may already be in when the routines take
  // their turn later in the same frame, and an error line logged there is the request's.
  // With `answerInFirstFrame`, that frame holds at that point until the server has answered, so the
  // routine sees the finished request within the frame that sent it.
  void Start(LaunchFixture& f, bool answerInFirstFrame = false) {
    f.LoadLaunchScene();
    const int mark = f.engine->framePassDone().Subscribe([&] {
      firstRequestRecord = f.log.records().size();
      if (answerInFirstFrame) WaitForAnswer();
    });
    f.Frame(0);
    f.engine->framePassDone().Unsubscribe(mark);
  }

  // Until the server has answered a request and the client has taken the answer in: the server
  // closes each connection after its answer, and the client closes its end once it has read the
  // whole answer; a moment later the web worker hands the finished request over.
  void WaitForAnswer() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.Requests().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    while (!OwnClientEnd(server.Port()).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(25ms);
  }

  // Error lines logged since start-up: the request's own (start-up may report unrelated problems,
  // such as SDKs missing on a desktop).
  std::vector<std::string> ErrorLines(const LaunchFixture& f) const {
    std::vector<std::string> lines;
    const auto& records = f.log.records();
    for (size_t i = firstRequestRecord; i < records.size(); ++i)
      if (records[i].type == engine::LogType::Error) lines.push_back(records[i].message);
    return lines;
  }

  // Launches and steps until the routine moved on to the resource update.
  void LaunchUntilAnswered(LaunchFixture& f) {
    Start(f);
    ASSERT_TRUE(StepUntil(f, [&] { return f.main().state() == State::UpdateResourceFromNet; }))
        << "no usable answer; errors: " << testing::PrintToString(ErrorLines(f));
  }

  devserver::DevServer server;
  size_t firstRequestRecord = 0;
};

TEST_F(ResourceAddressTest, PostsTheAppVersionAndChannelAsAFormInThatOrder) {
  for (const char* channel : {"Official", "TapTap"}) {
    server.ClearRequests();
    LaunchFixture f(Settings({{"AppChannel", channel}}));
    LaunchUntilAnswered(f);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << channel;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kVersionPath);
    EXPECT_EQ(requests[0].body, "app_version=" + f.engine->app().version + "&channel=" + channel);
    EXPECT_EQ(f.engine->app().version, "1.2.3");
  }
}

TEST_F(ResourceAddressTest, TheAnswerSetsTheVersionAndTheContentAddressByChannel) {
  const std::string cdn = "http://127.0.0.1:1/cdn/";
  struct Case {
    const char* channel;
    nlohmann::json answer;
    std::string contentUrl;
  } cases[] = {
      {"Official", {{"ver", "3"}, {"url", cdn}}, cdn},
      {"iOS", {{"ver", "3"}, {"url", cdn}}, cdn},
      {"Corvid", {{"ver", "3"}, {"url", cdn}}, cdn},
      {"TapTap", {{"ver", "3"}, {"url", cdn}}, cdn + "TapTap/"},
      {"Official", {{"ver", "3"}}, ""},
      {"TapTap", {{"ver", "3"}}, "TapTap/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + c.answer.dump());
    server.SetVersionAnswer(c.answer);
    LaunchFixture f(Settings({{"AppChannel", c.channel}}));
    versioning::VersionManager::Current().set_downloadURL("unset");
    LaunchUntilAnswered(f);
    EXPECT_EQ(f.main().ResVersion, "3");
    EXPECT_EQ(DownloadURL(), c.contentUrl);
    EXPECT_EQ(f.main().subState(), Main::SubState::Enter);
    EXPECT_TRUE(ErrorLines(f).empty()) << testing::PrintToString(ErrorLines(f));
  }
}

TEST_F(ResourceAddressTest, AnUnknownChannelLogsTheAnswerAndUsesTheDevelopmentContentServer) {
  server.SetVersionAnswer({{"ver", "8"}, {"url", "http://127.0.0.1:1/cdn/"}});
  LaunchFixture f(Settings({{"AppChannel", 9}, {"devContentUrl", "http://127.0.0.1:2/dev/"}}));
  LaunchUntilAnswered(f);
  EXPECT_EQ(server.Requests().at(0).body, "app_version=1.2.3&channel=9");
  EXPECT_TRUE(f.Logged(engine::LogType::Log, "ver=8, url=http://127.0.0.1:1/cdn/"));
  EXPECT_EQ(f.main().ResVersion, "8");
  EXPECT_EQ(DownloadURL(), "http://127.0.0.1:2/dev/");
}

TEST_F(ResourceAddressTest, A503IsLoggedOnceAndRetriedATenthOfASecondOfGameTimeLater) {
  devserver::Fault unavailable;
  unavailable.status = 503;
  unavailable.times = 1;
  server.AddFault(kVersionPath, unavailable);
  LaunchFixture f(Settings());
  Start(f);

  // The clock stands still until the routine has seen the 503.
  ASSERT_TRUE(StepUntil(f, [&] { return !ErrorLines(f).empty(); }));
  const double failedAt = f.engine->time().time();
  EXPECT_EQ(ErrorLines(f), std::vector<std::string>{"HTTP 503"});
  EXPECT_EQ(server.RequestCount(kVersionPath), 1u);
  EXPECT_EQ(f.main().state(), State::GetResAddr);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.1f);
  EXPECT_EQ(f.view().tipText(), f.engine->localisation().Get("GetResourceAddress"));

  // The wait is in scaled game time: at time scale 2, 2.5 ms of clock time are 5 ms of game time.
  f.engine->time().set_timeScale(2);
  // 0.095 s later: still waiting, nothing sent.
  for (int i = 0; i < 19; ++i) f.Frame(0.0025);
  StepFor(f, 150ms);
  EXPECT_NEAR(f.engine->time().time() - failedAt, 0.095, 1e-9);
  EXPECT_EQ(server.RequestCount(kVersionPath), 1u);
  EXPECT_EQ(f.main().state(), State::GetResAddr);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.1f);

  // By 0.105 s the new request went out; it succeeds.
  f.Frames(2, 0.0025);
  ASSERT_TRUE(StepUntil(f, [&] { return f.main().state() == State::UpdateResourceFromNet; }));
  EXPECT_NEAR(f.engine->time().time() - failedAt, 0.105, 1e-9);
  EXPECT_EQ(server.RequestCount(kVersionPath), 2u);
  EXPECT_EQ(ErrorLines(f), std::vector<std::string>{"HTTP 503"});
  EXPECT_EQ(f.main().ResVersion, "1");
  EXPECT_EQ(DownloadURL(), server.ContentUrl());
}

// The answer has bounds: a server that never answers, or sends more than the cap, ends the request
// with one error line, and the usual retry follows.
TEST_F(ResourceAddressTest, AnAnswerThatNeverComesOrExceedsTheCapEndsWithOneErrorLineAndIsRetried) {
  devserver::Fault silent;
  silent.delay = 60s;
  silent.times = 1;
  devserver::Fault endless;
  endless.body = std::string(300'000, ' ');
  endless.times = 1;
  struct Case {
    const char* name;
    devserver::Fault fault;
    const char* errorPart;
  } cases[] = {{"silent", silent, "timed out"}, {"endless", endless, "larger than 100000 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearFaults();
    server.ClearRequests();
    server.AddFault(kVersionPath, c.fault);
    LaunchFixture f(Settings({{"resourceAddress", {{"timeoutSeconds", 1}, {"maxAnswerBytes", 100'000}}}}));
    Start(f);
    ASSERT_TRUE(StepUntil(f, [&] { return !ErrorLines(f).empty(); }, 0, 10s));
    ASSERT_EQ(ErrorLines(f).size(), 1u);
    EXPECT_NE(ErrorLines(f)[0].find(c.errorPart), std::string::npos) << ErrorLines(f)[0];
    EXPECT_EQ(f.main().state(), State::GetResAddr);
    ASSERT_TRUE(StepUntil(f, [&] { return f.main().state() == State::UpdateResourceFromNet; }, 0.01));
    EXPECT_EQ(server.RequestCount(kVersionPath), 2u);
    EXPECT_EQ(ErrorLines(f).size(), 1u);
  }
}

TEST_F(ResourceAddressTest, UnusableAnswersAreLoggedAndRetriedUntilOneIsUsable) {
  auto replaced = [](std::string body) {
    devserver::Fault fault;
    fault.body = std::move(body);
    fault.times = 1;
    return fault;
  };
  devserver::Fault dropped;
  dropped.dropAfterBytes = 4;
  dropped.times = 1;
  struct Case {
    const char* name;
    devserver::Fault fault;
    std::function<bool(const std::string&)> expectedLine;
  } cases[] = {
      {"white space only", replaced(" \r\n\t \n"), [](const std::string& l) { return l.empty(); }},
      {"Unicode white space only", replaced("\xE3\x80\x80\xC2\xA0\n"), [](const std::string& l) { return l.empty(); }},
      {"invalid JSON", replaced("{\"ver\": \"3\", "),
       [](const std::string& l) { return l.find("not valid JSON") != std::string::npos; }},
      {"not an object", replaced("[\"3\"]"),
       [](const std::string& l) { return l.find("not a JSON object") != std::string::npos; }},
      {"ver not a string", replaced(R"({"ver": 3, "url": "x/"})"),
       [](const std::string& l) { return l.find("no string \"ver\"") != std::string::npos; }},
      {"url not a string", replaced(R"({"ver": "3", "url": 5})"),
       [](const std::string& l) { return l.find("\"url\" that is not a string") != std::string::npos; }},
      {"connection dropped", dropped, [](const std::string& l) { return !l.empty(); }},
      // A web page instead of the answer is quoted in part only: it is logged ten times a second.
      {"long page", replaced("<html>" + std::string(100000, 'x')),
       [](const std::string& l) { return l.find("not valid JSON: <html>xxx") != std::string::npos && l.size() < 400; }},
  };
  // Each also with the answer in before the routines' turn of the frame that sent the request (a
  // loaded machine may hold the main thread that long): the routine handles it in that frame.
  for (bool answerInFirstFrame : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (answerInFirstFrame ? ", answered within the first frame" : ""));
      server.ClearFaults();
      server.ClearRequests();
      server.AddFault(kVersionPath, c.fault);
      LaunchFixture f(Settings());
      Start(f, answerInFirstFrame);
      ASSERT_TRUE(StepUntil(f, [&] { return !ErrorLines(f).empty(); }));
      EXPECT_EQ(f.main().state(), State::GetResAddr);
      EXPECT_EQ(f.main().ResVersion, "");
      // Retried on scaled game time, without limit: the second answer is the normal one.
      ASSERT_TRUE(StepUntil(
          f, [&] { return f.main().state() == State::UpdateResourceFromNet; }, 0.02));
      auto errors = ErrorLines(f);
      ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
      EXPECT_TRUE(c.expectedLine(errors[0])) << errors[0];
      EXPECT_EQ(server.RequestCount(kVersionPath), 2u);
      EXPECT_EQ(f.main().ResVersion, "1");
    }
}

TEST_F(ResourceAddressTest, AnUnreachableServerIsRetriedWithoutEnd) {
  const std::string address = "http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort());
  LaunchFixture f(nlohmann::json{{"serverUrl", address}});
  Start(f);
  ASSERT_TRUE(StepUntil(
      f, [&] { return ErrorLines(f).size() >= 3; }, 0.02));
  for (const auto& line : ErrorLines(f)) EXPECT_FALSE(line.empty());
  EXPECT_EQ(f.main().state(), State::GetResAddr);
  EXPECT_FLOAT_EQ(f.view().targetPercent(), 0.1f);
  EXPECT_EQ(f.view().tipText(), f.engine->localisation().Get("GetResourceAddress"));
}

TEST_F(ResourceAddressTest, ASettingOfTheWrongTypeIsReportedAndTheLaunchGoesOn) {
  for (const char* setting : {"serverUrl", "devContentUrl"}) {
    SCOPED_TRACE(setting);
    nlohmann::json settings = {{"baseUrlType", "Develop"}, {"baseUrls", {{"Develop", server.BaseUrl()}}}};
    settings[setting] = 9000;
    LaunchFixture f(settings);
    f.LoadLaunchScene();
    f.Frame(0);
    EXPECT_TRUE(f.Logged(engine::LogType::Error, std::string("Settings: ") + setting + " is not a string")) << setting;
    ASSERT_TRUE(StepUntil(f, [&] { return f.main().state() == State::UpdateResourceFromNet; }));
    EXPECT_EQ(DownloadURL(), server.ContentUrl());
  }
}

TEST_F(ResourceAddressTest, OfflineModeMakesNoRequest) {
  LaunchFixture f(Settings({{"offline", true}}));
  f.LoadLaunchScene();
  f.Frame();
  EXPECT_EQ(f.main().state(), State::UpdateResourceFromNet);
  StepUntil(
      f, [] { return false; }, 0.05, 300ms);
  EXPECT_EQ(server.TotalRequestCount(), 0u);
  EXPECT_EQ(f.main().ResVersion, "");
}

TEST_F(ResourceAddressTest, DestroyingMainMidRequestReleasesTheRequest) {
  devserver::Fault slow;
  slow.delay = 3000ms;
  server.AddFault(kVersionPath, slow);
  LaunchFixture f(Settings());
  Start(f);
  ASSERT_TRUE(StepUntil(f, [&] { return server.RequestCount(kVersionPath) == 1; }));
  f.Frames(3);
  ASSERT_EQ(f.main().state(), State::GetResAddr);
  const std::string clientEnd = OwnClientEnd(server.Port());
  ASSERT_NE(clientEnd, "");
  EXPECT_EQ(ServerConnectionStates(server.Port(), clientEnd), std::vector<std::string>{"01"});
  const size_t routines = f.engine->routines().count();

  f.engine->Destroy(f.main().sceneObject());
  f.Frame();
  // The routine is gone with Main, and its request with it: the client end of the connection is
  // closed while the server still holds its answer back.
  EXPECT_EQ(f.engine->routines().count(), routines - 1);
  EXPECT_EQ(f.engine->scenes().FindComponent<Main>(true), nullptr);
  auto deadline = std::chrono::steady_clock::now() + 2s;
  while (ServerConnectionStates(server.Port(), clientEnd) != std::vector<std::string>{"08"} &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(ServerConnectionStates(server.Port(), clientEnd), std::vector<std::string>{"08"});
  // Nothing completes later either (shutting down Main may report unrelated SDK problems first).
  firstRequestRecord = f.log.records().size();
  server.Stop();  // ends the delayed answer on the server side
  StepFor(f, 100ms);
  EXPECT_TRUE(ErrorLines(f).empty()) << testing::PrintToString(ErrorLines(f));
  EXPECT_EQ(server.RequestCount(kVersionPath), 1u);
}

}  // namespace
