// The static content server: files, HEAD, byte ranges and paths that try to leave the folder.

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/RandomBytes.h"
#include "support/TempFolder.h"
#include "tools/devserver/DevServer.h"

namespace devserver {
namespace {

// Each test here gets its own folder tree and its own running server. SetUp fills the tree, starts
// the server on content/ alone, and the tests talk to it over real HTTP through Client(). A file
// beside content/ holds the marker text SECRET, so a leak can be seen in an answer's body. The
// server is declared after the folder and so is destroyed before the files it serves are removed.
class DevServerContentTest : public testing::Test {
 protected:
  void SetUp() override {
    // With 1000 bytes the last valid offset is 999, and 1000 is the first one past the end.
    data_ = testing_support::PatternBytes(1000);
    folder_.Write("content/Android/data.bin", data_);
    folder_.Write("content/Android/versions.json", "{\"v\":1}");
    folder_.Write("content/empty.txt", "");
    std::filesystem::create_directories(folder_ / "content/sub");
    folder_.Write("outside/secret.txt", "SECRET");
    // Two links resolve to places outside content/ and must be refused; the third, inner, resolves
    // to content/Android and must be served. Both are needed, since a server that refused all
    // links would pass the first check alone.
    std::filesystem::create_directory_symlink(folder_ / "outside", folder_ / "content/link");
    std::filesystem::create_symlink(folder_ / "outside/secret.txt", folder_ / "content/linkfile");
    std::filesystem::create_directory_symlink(folder_ / "content/Android", folder_ / "content/inner");

    DevServerSettings settings;
    settings.contentDir = folder_ / "content";
    server_ = std::make_unique<DevServer>(settings);
    // A fatal failure in SetUp keeps the test body from running, so no test asks for the port of a
    // server that did not start.
    ASSERT_TRUE(server_->Start()) << server_->LastError();
  }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_url_encode(false);  // send paths exactly as written
    return client;
  }

  testing_support::TempFolder folder_{"devserver"};
  std::string data_;
  std::unique_ptr<DevServer> server_;
};

TEST_F(DevServerContentTest, ServesFilesWithLengthAndTypeAndHeadWithoutBody) {
  auto client = Client();
  auto got = client.Get("/Android/data.bin");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, data_);
  EXPECT_EQ(got->get_header_value("Content-Length"), "1000");
  EXPECT_EQ(got->get_header_value("Accept-Ranges"), "bytes");

  auto json = client.Get("/Android/versions.json");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->get_header_value("Content-Type"), "application/json");

  // HEAD must announce the 1000 bytes a GET would send, yet send none of them.
  auto head = client.Head("/Android/data.bin");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), "1000");
  EXPECT_TRUE(head->body.empty());

  // An empty file is still a file: 200 with length 0, not 404.
  auto empty = client.Get("/empty.txt");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  EXPECT_EQ(empty->get_header_value("Content-Length"), "0");
}

TEST_F(DevServerContentTest, AnswersRangesWithContentRange) {
  // first and length give the slice of data_ expected as the body. An empty contentRange means the
  // header must be missing or empty, as get_header_value returns "" for an absent header.
  struct Case {
    const char* range;
    int status;
    const char* contentRange;
    size_t first;
    size_t length;
  };
  // A suffix range counts from the end: -5 starts at 1000 - 5 = 995. An end past the file is cut
  // to 999, so 500-5000 yields 500 bytes. A start of 1000 has nothing to send and gets 416 with
  // the size alone.
  const Case cases[] = {
      {"bytes=0-9", 206, "bytes 0-9/1000", 0, 10},
      {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
      {"bytes=-5", 206, "bytes 995-999/1000", 995, 5},
      {"bytes=500-5000", 206, "bytes 500-999/1000", 500, 500},
      {"bytes=1000-", 416, "bytes */1000", 0, 0},
      {"bytes=0-1,5-6", 200, "", 0, 1000},  // several ranges: the whole file
  };
  auto client = Client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto got = client.Get("/Android/data.bin", {{"Range", c.range}});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->get_header_value("Content-Range"), c.contentRange);
    EXPECT_EQ(got->body, data_.substr(c.first, c.length));
    EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(c.length));
  }
}

TEST_F(DevServerContentTest, RefusesPathsLeavingTheFolder) {
  // The last two entries lead to a real file if "." is dropped or the name is cut at the zero
  // byte, so they must be refused for their form and not for where they point.
  const char* attempts[] = {
      "/../outside/secret.txt",
      "/Android/../../outside/secret.txt",
      "/%2e%2e/outside/secret.txt",
      "/%2E%2E%2Foutside/secret.txt",
      "/..%2foutside%2fsecret.txt",
      "/link/secret.txt",
      "/linkfile",
      "/Android/..%5c..%5coutside/secret.txt",
      "/./Android/data.bin",
      "/Android/data.bin%00.txt",
  };
  auto client = Client();
  for (const char* path : attempts) {
    SCOPED_TRACE(path);
    auto got = client.Get(path);
    ASSERT_TRUE(got);
    // Either refusal will do. The body is searched as well, so an error page that quoted the file
    // would fail too.
    EXPECT_TRUE(got->status == 403 || got->status == 404) << got->status;
    EXPECT_EQ(got->body.find("SECRET"), std::string::npos);
  }
}

TEST_F(DevServerContentTest, FollowsLinksInsideTheFolderAndAnswers404And405) {
  auto client = Client();
  auto inner = client.Get("/inner/data.bin");
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->status, 200);
  EXPECT_EQ(inner->body, data_);

  for (const char* path : {"/missing.bin", "/sub", "/sub/", "/"}) {
    auto got = client.Get(path);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404) << path;
  }
  auto post = client.Post("/Android/data.bin", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

TEST_F(DevServerContentTest, RecordsEveryRequest) {
  EXPECT_EQ(server_->TotalRequestCount(), 0u);
  auto client = Client();
  // The result is true for any answer, including the 404 below; it is false when no answer came.
  ASSERT_TRUE(client.Get("/Android/data.bin", {{"Range", "bytes=10-19"}}));
  ASSERT_TRUE(client.Head("/Android/data.bin"));
  ASSERT_TRUE(client.Get("/missing.bin"));

  // Counts go by path, whatever the method: the GET and the HEAD make 2.
  EXPECT_EQ(server_->RequestCount("/Android/data.bin"), 2u);
  EXPECT_EQ(server_->RequestCount("/missing.bin"), 1u);
  EXPECT_EQ(server_->RequestCount("/Android/versions.json"), 0u);

  const auto records = server_->Requests();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].method, "GET");
  EXPECT_EQ(records[0].path, "/Android/data.bin");
  EXPECT_EQ(records[0].range, "bytes=10-19");
  EXPECT_EQ(records[0].status, 206);
  // This is the body size sent, here offsets 10 to 19, and not the file's 1000 bytes. The HEAD
  // record has 0 for the same reason.
  EXPECT_EQ(records[0].bytes, 10u);
  EXPECT_EQ(records[1].method, "HEAD");
  EXPECT_EQ(records[1].bytes, 0u);
  EXPECT_EQ(records[2].status, 404);
  EXPECT_EQ(DevServer::FormatAccessLine(records[0]), "GET /Android/data.bin 206 10 range=bytes=10-19");

  server_->ClearRequests();
  EXPECT_EQ(server_->TotalRequestCount(), 0u);
  EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
}  // namespace devserver
