/*
 * Sends web requests from a managed probe to a real local server and checks how they complete,
 * fail or are refused. The server answers on its own thread, while the results reach the module
 * during engine frames, so a test allows plain http, starts its requests and then steps frames
 * until the probe's journal is long enough.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "scripthost/ModuleFixture.h"

namespace {

// A real HTTP server on an ephemeral loopback port, and a domain whose settings allow plain http.
struct ModuleWebRequestTest : testing_support::ModuleFixture {
  httplib::Server server;
  std::thread listener;
  int port = 0;

  ModuleWebRequestTest() : ModuleFixture("WebProbe") {}
  void SetUp() override {
    // The answer repeats the request's X-Table header, so the expected "hello table 7" proves that
    // the header was sent.
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Served", "yes");
      res.set_content("hello table " + req.get_header_value("X-Table"), "text/plain");
    });
    server.Post("/score", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("player") + "=" + req.get_param_value("score"), "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server.set_keep_alive_max_count(1);  // each answer closes its connection: stop() need not wait
    // The port is bound before the thread starts, so it is known by the time a test builds an
    // address.
    port = server.bind_to_any_port("127.0.0.1");
    listener = std::thread([this] { server.listen_after_bind(); });
    // A stop() before the loop runs would be lost and the join would wait for ever.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server.stop();
    // The thread must be joined before the fixture goes: destroying a joinable std::thread ends
    // the whole program.
    listener.join();
  }
  // Must be called before the request it is meant for. The body cap is 1 MiB unless a test passes
  // a smaller one.
  void AllowHttp(std::uint64_t maxBody = 1 << 20) {
    engine->settings()["moduleWeb"] = {{"allowHttp", true}, {"maxBodyBytes", maxBody}, {"timeoutSeconds", 5}};
  }
  std::string Url(const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
  dotnet::ScriptValue Call(const char* method, std::vector<dotnet::ScriptValue> args = {}) {
    dotnet::ScriptValue result;
    dotnet::ManagedError error;
    EXPECT_TRUE(domain->Invoke("WebProbe.Web", method, nullptr, args, &result, &error)) << error.Text();
    return result;
  }
  std::string Seen() { return std::get<std::string>(Call("Seen")); }
  // Frames until the journal has `count` entries (the server answers on its own thread).
  void FramesUntil(std::size_t count) {
    // Gives up after 300 rounds, at least 1.5 s of sleeping, without reporting it: the caller's
    // own checks on the journal then fail. Every entry ends in a bar, so counting bars counts
    // finished entries.
    for (int i = 0; i < 300; ++i) {
      const std::string seen = Seen();
      if (std::count(seen.begin(), seen.end(), '|') >= static_cast<long>(count)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Frame();
    }
  }
};

TEST_F(ModuleWebRequestTest, AGetWithAHeaderAndAFormPostCompleteOnTheMainThread) {
  AllowHttp();
  Call("Fetch", {Url("/hello")});
  Call("Submit", {Url("/score")});
  FramesUntil(2);
  const std::string seen = Seen();
  // Searched for and not compared whole, since the two requests may finish in either order. The 13
  // matches the length of "hello table 7".
  EXPECT_NE(seen.find("get 200 hello table 7 yes True 13|"), std::string::npos) << seen;
  // The player's name holds Chinese characters and a space, which must survive the form's
  // encoding.
  EXPECT_NE(seen.find("post 200 青龙 1=42|"), std::string::npos) << seen;
}

TEST_F(ModuleWebRequestTest, AnAnswerOverTheSizeCapFailsWithNothingKept) {
  // The server sends 4096 bytes against a cap of 1000.
  AllowHttp(1000);
  Call("FetchFailing", {Url("/big")});
  FramesUntil(1);
  const std::string seen = Seen();
  EXPECT_EQ(seen.rfind("failed ", 0), 0u) << seen;
  EXPECT_NE(seen.find(" True|"), std::string::npos) << "no body kept: " << seen;
}

TEST_F(ModuleWebRequestTest, PlainHttpIsRefusedUnlessTheSettingsAllowIt) {
  // AllowHttp is deliberately not called here, so the settings hold no permission and the refusal
  // names the address.
  EXPECT_EQ(std::get<std::string>(Call("TryHttp", {Url("/hello")})),
            "Only https addresses are allowed (moduleWeb.allowHttp is off): " + Url("/hello"));
}

TEST_F(ModuleWebRequestTest, MisuseIsRefusedWithTheReason) {
  // Plain http is allowed so that each refusal comes from the misuse itself and not from the
  // address.
  AllowHttp();
  EXPECT_EQ(std::get<std::string>(Call("Refusals", {Url("/hello")})),
            "Not a web address: ftp://example.invalid/x|Form fields belong to a POST request|"
            "Not a valid header: Bad\nName|The request has been sent already|aborted True|True|");
}

}  // namespace
