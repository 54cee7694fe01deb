// Content behind a real static web server: Debian's nginx, started by the test on 127.0.0.1 with the
// repository's content locations (tools/nginx/vesper-content.conf), serves a folder packed by vesper-pack
// unchanged; the app updates from it, and a download interrupted by killing the app is resumed with a
// byte range by the next run. Skipped, saying so, where nginx is not installed.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "app/BuildPrograms.h"
#include "app/ChildProcess.h"
#include "support/RandomBytes.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using app_test::ChildProcess;
using app_test::ReadFile;
using app_test::WriteFile;

namespace {

using app_test::kDevServer;
using app_test::kPackage;
using app_test::kVesper;
constexpr int kFeltBytes = 3'000'000;

std::string NginxProgram() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
    if (::access(candidate, X_OK) == 0) return candidate;
  return {};
}

bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class NginxContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nginx = NginxProgram();
    if (nginx.empty())
      GTEST_SKIP() << "nginx is not installed (scripts/install-deps.sh installs Debian's nginx): the content "
                      "server test needs it";
    temp = std::make_unique<testing_support::TempFolder>("nginx");
    folder = temp->path();
  }
  void TearDown() override {
    if (server) server->Stop(SIGQUIT);
    if (devserver) devserver->Stop();
    if (temp && HasFailure()) temp->Keep();
  }

  // The package's content with a new version of the game's text and a large new asset, packed and signed
  // as version 2 into folder/content.
  void PackContent() {
    nlohmann::json builds = nlohmann::json::parse(ReadFile(fs::path(VESPER_SOURCE_DIR) / "package/builds.json"));
    builds.erase("settings");  // server content, not package content
    builds["bundles"].push_back({{"name", "table"}, {"folders", {"Assets/Res/Table"}}});
    builds["builds"][0]["version"] = "2.0.0";
    builds["builds"][0]["bundles"].push_back("table");
    ASSERT_EQ(app_test::PackContent({fs::path(VESPER_BUILD_DIR) / "package-content",
                                     {{"Assets/Res/UI/Welcome.txt", "nginx 发来的新内容"},
                                      {"Assets/Res/Table/Felt.bytes", testing_support::RandomBytes(kFeltBytes, 7)}},
                                     builds, 2000},
                                    folder / "assets", folder / "content"),
              "");
  }

  // nginx serving folder/content; a first fetch of a file runs at `firstFetchRate` bytes a second.
  void StartNginx(const std::string& firstFetchRate) {
    const fs::path prefix = folder / "nginx";
    fs::create_directories(prefix);
    std::string config = ReadFile(fs::path(VESPER_SOURCE_DIR) / "tests/nginx/nginx-test.conf.in");
    // As root nginx hands its workers to the user named here; they must read the test's files.
    const passwd* user = ::getpwuid(::geteuid());
    config = Replace(config, "@USER_LINE@", ::geteuid() == 0 && user ? "user " + std::string(user->pw_name) + ";" : "");
    config = Replace(config, "@PREFIX@", prefix.string());
    config = Replace(config, "@ROOT@", (folder / "content").string());
    config = Replace(config, "@SOURCE_DIR@", VESPER_SOURCE_DIR);
    config = Replace(config, "@FIRST_FETCH_RATE@", firstFetchRate);
    // A free port is taken between our check and nginx's bind only by bad luck: try a few.
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
      const int candidate = app_test::FreeLoopbackPort();
      WriteFile(prefix / "nginx.conf", Replace(config, "@PORT@", std::to_string(candidate)));
      server = std::make_unique<ChildProcess>(
          nginx, std::vector<std::string>{"-p", prefix.string(), "-c", (prefix / "nginx.conf").string()}, closedPort);
      bool refused = false;  // nginx gave up (a bad configuration, a taken port)
      for (int wait = 0; wait < 250 && !refused && !Accepts(candidate); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        refused = ReadFile(prefix / "error.log").find("[emerg]") != std::string::npos;
      }
      if (!refused && Accepts(candidate)) {
        port = candidate;
      } else {
        server->Stop(SIGQUIT);
        lastNginxError = server->err + ReadFile(prefix / "error.log");
        server.reset();
        fs::remove(prefix / "error.log");
        if (lastNginxError.find("Address already in use") == std::string::npos) break;
      }
    }
    ASSERT_NE(port, 0) << "nginx did not start: " << lastNginxError;
    baseUrl = "http://127.0.0.1:" + std::to_string(port);
  }

  // vesper-devserver as the configuration server, naming nginx as the content server.
  void StartConfigServer() {
    WriteFile(folder / "devserver.json", nlohmann::json{{"version", {{"ver", "2"}, {"url", baseUrl + "/"}}}}.dump());
    devserver = std::make_unique<ChildProcess>(
        kDevServer, std::vector<std::string>{"--port", "0", "--config", (folder / "devserver.json").string()},
        closedPort);
    configUrl = devserver->ReadLine();
    ASSERT_EQ(configUrl.rfind("http://127.0.0.1:", 0), 0u) << configUrl << devserver->err;
  }

  std::unique_ptr<ChildProcess> StartApp() {
    return std::make_unique<ChildProcess>(
        kVesper,
        std::vector<std::string>{"--headless", "--package-dir", kPackage.string(), "--data-dir", (folder / "data").string(),
                                 "--server", configUrl, "--answer", "confirm", "--until-state", "InitHotFix",
                                 "--frames", "3000"},
        closedPort);
  }

  // The access log's lines (METHOD URI STATUS BYTES range=RANGE).
  std::vector<std::string> AccessLog() {
    std::vector<std::string> lines;
    std::string text = ReadFile(folder / "nginx/access.log");
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }

  fs::path Served(const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(folder / "content/Android"))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path();
    return {};
  }

  std::string nginx;
  std::unique_ptr<testing_support::TempFolder> temp;
  fs::path folder;
  int closedPort = app_test::ClosedLoopbackPort();
  int port = 0;
  std::string baseUrl, configUrl, lastNginxError;
  std::unique_ptr<ChildProcess> server, devserver;
};

TEST_F(NginxContentTest, TheAppUpdatesFromNginxAndResumesAnInterruptedDownloadWithARange) {
  PackContent();
  ASSERT_FALSE(HasFailure());
  StartNginx("1m");  // 3 MB at 1 MB/s: the first run is killed well within the table bundle
  ASSERT_FALSE(HasFailure());
  StartConfigServer();
  ASSERT_FALSE(HasFailure());
  const fs::path felt = Served("table_");
  ASSERT_FALSE(felt.empty());
  const fs::path partial = folder / "data/persistent/DLC" / (felt.filename().string() + ".tmp");

  auto first = StartApp();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < deadline &&
         !(fs::exists(partial, ec) && fs::file_size(partial, ec) >= 300'000))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(first->pid(), SIGKILL);
  first->Wait();
  const auto kept = fs::file_size(partial, ec);
  ASSERT_FALSE(ec) << "no partial download of " << felt.filename() << " to resume: " << first->out << first->err;
  ASSERT_LT(kept, static_cast<uintmax_t>(kFeltBytes));

  auto second = StartApp();
  ASSERT_EQ(second->Wait(std::chrono::seconds(30)), 0) << second->out << second->err;
  EXPECT_TRUE(std::regex_search(second->out, std::regex("in launch state (InitHotFix|InitConfig)\n"))) << second->out;

  // Installed byte for byte, and the table bundle's second fetch asked for the rest only.
  const fs::path dlc = folder / "data/persistent/DLC";
  EXPECT_TRUE(ReadFile(dlc / felt.filename()) == ReadFile(felt)) << "the resumed bundle differs from nginx's";
  EXPECT_TRUE(ReadFile(dlc / "versions.json") == ReadFile(folder / "content/Android/versions.json"));
  EXPECT_FALSE(fs::exists(partial));
  const std::string uri = "/Android/" + felt.filename().string();
  bool resumed = false;
  for (const std::string& line : AccessLog())
    if (line.rfind("GET " + uri + " 206 ", 0) == 0) {
      resumed = true;
      EXPECT_NE(line.find("range=bytes=" + std::to_string(kept) + "-"), std::string::npos) << line;
    }
  EXPECT_TRUE(resumed) << "no ranged fetch of " << uri << " in nginx's log:\n" << ReadFile(folder / "nginx/access.log");
}

TEST_F(NginxContentTest, TheListIsRevalidatedAndHashedFilesAreCachedForAYear) {
  PackContent();
  ASSERT_FALSE(HasFailure());
  StartNginx("0");
  ASSERT_FALSE(HasFailure());
  httplib::Client client("127.0.0.1", port);
  struct Case {
    std::string uri;
    int status;
    std::string cacheControl, contentType;
  } cases[] = {
      {"/Android/versions.json", 200, "no-cache", "application/json"},
      {"/Android/versions.json.sig", 200, "no-cache", "application/octet-stream"},
      {"/Android/" + Served("table_").filename().string(), 200, "public, max-age=31536000, immutable",
       "application/octet-stream"},
      {"/Android/" + Served("base_").filename().string(), 200, "public, max-age=31536000, immutable",
       "application/json"},
      {"/Android/", 404, "", ""},
      {"/assets/builds.json", 404, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    auto answer = client.Head(c.uri);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    if (c.status != 200) continue;
    EXPECT_EQ(answer->get_header_value("Cache-Control"), c.cacheControl);
    EXPECT_EQ(answer->get_header_value("Content-Type"), c.contentType);
    EXPECT_EQ(answer->get_header_value("Accept-Ranges"), "bytes");
  }
}

}  // namespace
