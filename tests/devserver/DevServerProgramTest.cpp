// The vesper-devserver program: address line, access log, clean exit on SIGTERM and SIGINT.

#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

const std::string kProgram = std::string(VESPER_BUILD_DIR) + "/bin/vesper-devserver";

// The program running with its standard output and error on pipes.
class RunningProgram {
 public:
  // Starts the program at once. The child turns its output ends of the pipes into standard output
  // and error and then becomes the program; the parent keeps the reading ends.
  explicit RunningProgram(const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // An ignored signal stays ignored across execv, so the program stops on SIGINT only if it
      // sets up its own handling.
      signal(SIGINT, SIG_IGN);  // as a shell starts a background job
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      close(out[0]);
      close(err[0]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(kProgram.c_str()));
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(kProgram.c_str(), argv.data());
      // Reached only when execv failed. _exit skips the exit handlers and buffered output that the
      // child copied from the test process.
      _exit(127);
    }
    // While the parent holds a writing end open, read cannot report the end of the output, and
    // ReadAllErrors would wait forever.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }

  ~RunningProgram() {
    // Once waited for, the process id may belong to another process, so it must not be signalled
    // again.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  // Next line of standard output, or "" when none came within the time limit.
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      // One read may bring several lines or part of one. With "ab\ncd" in the buffer this call
      // returns "ab", and "cd" stays for the next.
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (std::chrono::steady_clock::now() > deadline) return {};
      pollfd ready{out_, POLLIN, 0};
      // Waiting in steps of 100 ms lets the loop look at the deadline even when the program prints
      // nothing.
      if (poll(&ready, 1, 100) <= 0) continue;
      char chunk[512];
      const ssize_t count = read(out_, chunk, sizeof chunk);
      if (count <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(count));
    }
  }

  // Reads to the end of the stream, which comes when the program has closed it, so the tests call
  // this after Wait(). Text written before the exit stays in the pipe until then.
  std::string ReadAllErrors() {
    std::string text;
    char chunk[512];
    ssize_t count;
    while ((count = read(err_, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(count));
    return text;
  }

  // Exit status after the signal, or -1 when it did not end normally.
  int StopWith(int signal) {
    kill(pid_, signal);
    return Wait();
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    // The exit code is meaningful only after a normal exit; a program killed by the signal gives
    // -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool exited_ = false;
  std::string buffer_;
};

int PortOf(const std::string& baseUrl) { return std::stoi(baseUrl.substr(baseUrl.rfind(':') + 1)); }

TEST(DevServerProgramTest, PrintsItsAddressLogsRequestsAndExitsOnSignals) {
  testing_support::TempFolder folder("devserver");
  folder.Write("content/Android/versions.json", "{\"a\":1}");
  // The server must replace {base_url} with its real address, which port 0 leaves open until it
  // runs.
  folder.Write("config.json", R"({"version": {"ver": "5", "url": "{base_url}/"},
                                    "faults": [{"path": "/Android/versions.json", "status": 503, "times": 1}]})");

  // Each round starts a new process, so the fault with one use is there again for the second
  // signal.
  for (int signal : {SIGTERM, SIGINT}) {
    RunningProgram program(
        {"--content", (folder / "content").string(), "--port", "0", "--config", (folder / "config.json").string()});
    const std::string address = program.ReadLine();
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;

    httplib::Client client("127.0.0.1", PortOf(address));
    auto first = client.Get("/Android/versions.json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 503);
    EXPECT_EQ(program.ReadLine(), "GET /Android/versions.json 503 0 fault=/Android/versions.json");
    auto second = client.Get("/Android/versions.json");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "{\"a\":1}");
    // 7 is the length of {"a":1}. The fault's line above has 0, as it sent no body.
    EXPECT_EQ(program.ReadLine(), "GET /Android/versions.json 200 7");
    auto version = client.Post("/version/get", "app_version=1&channel=Official", "application/x-www-form-urlencoded");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->body, "{\"url\":\"" + address + "/\",\"ver\":\"5\"}");

    EXPECT_EQ(program.StopWith(signal), 0);
  }
}

TEST(DevServerProgramTest, RejectsABadConfigurationOrCommandLine) {
  testing_support::TempFolder folder("devserver");
  folder.Write("bad.json", R"({"prot": 1})");
  RunningProgram badConfig({"--port", "0", "--config", (folder / "bad.json").string()});
  // No signal is sent: the program must end by itself. Status 2 also tells this refusal from the
  // 127 of a program that could not be started.
  EXPECT_EQ(badConfig.Wait(), 2);
  EXPECT_NE(badConfig.ReadAllErrors().find("unknown key \"prot\""), std::string::npos);

  RunningProgram badPort({"--port", "http"});
  EXPECT_EQ(badPort.Wait(), 2);
  EXPECT_NE(badPort.ReadAllErrors().find("bad port"), std::string::npos);
}

}  // namespace
