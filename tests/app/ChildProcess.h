#pragma once
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/LoopbackPorts.h"

extern char** environ;

namespace app_test {

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

using testing_support::ClosedLoopbackPort;
using testing_support::FreeLoopbackPort;

// A program of the build running with its standard output and error on pipes, and with an
// environment that keeps every web request on 127.0.0.1: proxy variables point at a closed loopback
// port, with loopback itself exempt, so a request to any other host fails at once instead of
// leaving the machine.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments, int closedPort) {
    std::vector<std::string> env = ConfinedEnvironment(closedPort);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Close-on-exec: a child started meanwhile by another thread must not hold these pipes open.
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      close(out[0]);
      close(err[0]);
      close(out[1]);
      close(err[1]);
      int devnull = ::open("/dev/null", O_RDONLY);
      if (devnull >= 0) dup2(devnull, STDIN_FILENO);  // no terminal to ask on
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The next line of standard output, or "" when none came in time.
  std::string ReadLine(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (auto end = out.find('\n', lineStart_); end != std::string::npos) {
        std::string line = out.substr(lineStart_, end - lineStart_);
        lineStart_ = end + 1;
        return line;
      }
      if (std::chrono::steady_clock::now() > deadline || !Drain(50)) return {};
    }
  }

  // Waits for the end (killing the program after `limit`) and collects all output; the exit
  // status, or -1 when the program did not exit normally.
  int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (Drain(50))
      if (std::chrono::steady_clock::now() > deadline) kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Stop(int signal = SIGTERM) {
    kill(pid_, signal);
    return Wait();
  }

  std::string out;
  std::string err;

 private:
  static std::vector<std::string> ConfinedEnvironment(int closedPort) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      std::string name = entry.substr(0, entry.find('='));
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name.find("proxy") == std::string::npos) env.push_back(entry);
    }
    std::string proxy = "http://127.0.0.1:" + std::to_string(closedPort);
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
      env.push_back(std::string(name) + "=" + proxy);
    env.push_back("no_proxy=127.0.0.1,localhost");
    env.push_back("NO_PROXY=127.0.0.1,localhost");
    return env;
  }

  // Reads what is ready on either pipe within `ms`; false once both pipes are closed.
  bool Drain(int ms) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    int open = (out_ >= 0) + (err_ >= 0);
    if (open == 0) return false;
    if (poll(fds, 2, ms) <= 0) return true;
    ReadInto(fds[0], out_, out);
    ReadInto(fds[1], err_, err);
    return out_ >= 0 || err_ >= 0;
  }
  static void ReadInto(const pollfd& fd, int& handle, std::string& text) {
    if (handle < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) return;
    char chunk[4096];
    ssize_t count = read(handle, chunk, sizeof chunk);
    if (count > 0) {
      text.append(chunk, static_cast<size_t>(count));
    } else {
      close(handle);
      handle = -1;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool exited_ = false;
  size_t lineStart_ = 0;
};

}  // namespace app_test
