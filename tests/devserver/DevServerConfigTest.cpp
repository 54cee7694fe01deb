// The configuration server's answers and the settings file.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"
#include "tools/devserver/DevServer.h"

namespace devserver {
namespace {

using nlohmann::json;

// Sends the form as a client would. The result is empty when no response arrived, so callers
// assert it before reading the status or body. The server must be started, as its port is needed
// here.
httplib::Result PostVersion(DevServer& server, const std::string& form) {
  httplib::Client client("127.0.0.1", server.Port());
  return client.Post("/version/get", form, "application/x-www-form-urlencoded");
}

TEST(DevServerConfigTest, AnswersVersionOneAndItsOwnContentAddressByDefault) {
  DevServer server;
  ASSERT_TRUE(server.Start()) << server.LastError();
  EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
  // The content address is the base address with a closing slash, so file paths can be appended
  // directly.
  EXPECT_EQ(server.ContentUrl(), server.BaseUrl() + "/");

  auto got = PostVersion(server, "app_version=1.0.0&channel=Official");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->get_header_value("Content-Type"), "application/json");
  // Comparing parsed JSON ignores key order and spacing.
  EXPECT_EQ(json::parse(got->body), (json{{"ver", "1"}, {"url", server.ContentUrl()}}));
  // The server records each request, with the form body exactly as it was sent.
  EXPECT_EQ(server.Requests().at(0).body, "app_version=1.0.0&channel=Official");
}

TEST(DevServerConfigTest, AnswersFromSettingsWithTheBaseUrlFilledIn) {
  DevServerSettings settings;
  // The settings are written before the server exists, so they name its address by a placeholder
  // that is filled in when answering.
  settings.version = {{"ver", "3"}, {"url", "{base_url}/cdn/"}};
  settings.announcement = {{"title", "维护公告"}, {"link", "{base_url}/notice"}};
  // The placeholder is replaced inside nested arrays and objects too, and also where it is the
  // whole string.
  settings.serverAddress = json::array({{{"name", "one"}, {"addr", "{base_url}"}}});
  DevServer server(settings);
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());

  auto version = PostVersion(server, "app_version=1&channel=TapTap");
  ASSERT_TRUE(version);
  EXPECT_EQ(json::parse(version->body), (json{{"ver", "3"}, {"url", server.BaseUrl() + "/cdn/"}}));

  auto notice = client.Get("/announcement/get");
  ASSERT_TRUE(notice);
  EXPECT_EQ(json::parse(notice->body), (json{{"title", "维护公告"}, {"link", server.BaseUrl() + "/notice"}}));

  auto servers = client.Post("/server/address", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(servers);
  EXPECT_EQ(json::parse(servers->body), json::array({{{"name", "one"}, {"addr", server.BaseUrl()}}}));

  // Takes effect on the running server and replaces the whole answer: the old "url" is not merged
  // in.
  server.SetVersionAnswer({{"ver", "4"}});  // an answer without "url"
  auto changed = PostVersion(server, "app_version=1&channel=TapTap");
  ASSERT_TRUE(changed);
  EXPECT_EQ(json::parse(changed->body), (json{{"ver", "4"}}));
}

TEST(DevServerConfigTest, RejectsIncompleteVersionRequests) {
  DevServer server;
  ASSERT_TRUE(server.Start());
  // The form has app_version but no channel, and the answer names the missing field.
  auto noChannel = PostVersion(server, "app_version=1.0.0");
  ASSERT_TRUE(noChannel);
  EXPECT_EQ(noChannel->status, 400);
  EXPECT_EQ(noChannel->body, "missing form field channel\n");

  httplib::Client client("127.0.0.1", server.Port());
  // The path exists but takes only POST, so the answer is 405 and not 404.
  auto get = client.Get("/version/get");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
}

TEST(DevServerConfigTest, FailsToStartOnABusyPortOrMissingFolder) {
  DevServer first;
  ASSERT_TRUE(first.Start());
  DevServerSettings samePort;
  samePort.port = first.Port();
  // The first server is still running and holds the port, so starting fails; the error must
  // contain the port number.
  DevServer second(samePort);
  EXPECT_FALSE(second.Start());
  EXPECT_NE(second.LastError().find(std::to_string(first.Port())), std::string::npos) << second.LastError();

  DevServerSettings missing;
  missing.contentDir = "/nonexistent/vesper/content";
  DevServer third(missing);
  // A missing content folder is reported by Start through its result and LastError, not by the
  // constructor.
  EXPECT_FALSE(third.Start());
  EXPECT_NE(third.LastError().find("content folder"), std::string::npos);
}

TEST(DevServerConfigTest, LoadsTheSettingsFile) {
  testing_support::TempFolder folder("devserver");
  folder.Write("config.json", R"({
        "host": "127.0.0.1", "port": 9123, "content": "www",
        "version": {"ver": "7", "url": "{base_url}/"},
        "announcement": {"text": "hello"},
        "server_address": ["a", "b"],
        "faults": [
            {"path": "/version/get", "status": 503, "times": 1},
            {"path": "/Android/a.bundle", "drop_after_bytes": 100, "delay_ms": 20},
            {"path": "/x", "body": {"ver": "9"}, "content_type": "application/json"}
        ]
    })");
  const auto settings = DevServerSettings::LoadFile(folder / "config.json");
  EXPECT_EQ(settings.port, 9123);
  // A relative content folder is resolved against the folder of the settings file, not the working
  // directory.
  EXPECT_EQ(settings.contentDir, folder / "www");
  // Loading keeps the placeholder as text, since no server address is known yet.
  EXPECT_EQ(settings.version, (json{{"ver", "7"}, {"url", "{base_url}/"}}));
  EXPECT_EQ(settings.announcement, (json{{"text", "hello"}}));
  EXPECT_EQ(settings.serverAddress, json::array({"a", "b"}));
  // Faults keep the order of the file, each as a pair of path and rule; the size is asserted
  // before indexing.
  ASSERT_EQ(settings.faults.size(), 3u);
  EXPECT_EQ(settings.faults[0].first, "/version/get");
  EXPECT_EQ(settings.faults[0].second.status, 503);
  EXPECT_EQ(settings.faults[0].second.times, 1);
  EXPECT_EQ(settings.faults[1].second.dropAfterBytes, 100u);
  EXPECT_EQ(settings.faults[1].second.delay, std::chrono::milliseconds(20));
  // A body given as a JSON object is stored as compact text, so the space after the colon in the
  // file is gone.
  EXPECT_EQ(settings.faults[2].second.body, R"({"ver":"9"})");
  EXPECT_EQ(settings.faults[2].second.contentType, "application/json");
}

// Each text has a single mistake, from broken syntax to a misspelt key or a value out of range,
// and the message must point to it. Unknown keys are refused and not ignored, so a typo like
// "dela_ms" cannot silently turn a setting off.
TEST(DevServerConfigTest, NamesTheProblemOfABadSettingsFile) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "must be a JSON object"},
      {R"({"prot": 1})", "unknown key \"prot\""},
      {R"({"port": "x"})", "\"port\" in the configuration has the wrong type"},
      {R"({"port": 70000})", "0..65535"},
      {R"({"faults": [{"status": 503}]})", "needs a string \"path\""},
      {R"({"faults": [{"path": "/a", "status": 42}]})", "not an HTTP status"},
      {R"({"faults": [{"path": "/a", "dela_ms": 5}]})", "unknown key \"dela_ms\" in a fault"},
      {R"({"version": "1"})", "\"version\" must be a JSON object"},
  };
  testing_support::TempFolder folder("devserver");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same file is overwritten in each round, so only the current text is loaded.
    folder.Write("bad.json", c.text);
    try {
      DevServerSettings::LoadFile(folder / "bad.json");
      // Reached only when loading did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      // Matches a part of the message, so further detail around it is allowed.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  // A file that cannot be found raises the same exception type as one with bad contents.
  EXPECT_THROW(DevServerSettings::LoadFile(folder / "missing.json"), std::runtime_error);
}

}  // namespace
}  // namespace devserver
