// vesper-devserver: the configuration server and static content server for development.
// Prints its base URL on the first line, then one access-log line per request; stops on
// SIGINT or SIGTERM.

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tools/devserver/DevServer.h"

namespace {

constexpr int kDefaultPort = 9000;

struct Options {
  std::optional<std::string> content;
  std::optional<int> port;
  std::optional<std::string> config;
  std::optional<std::string> host;
};

void PrintUsage(std::ostream& out) {
  out << "usage: vesper-devserver [--content DIR] [--port N] [--config FILE] [--host ADDRESS]\n"
         "  --content DIR   folder served as static content at \"/\"\n"
         "  --port N        port to listen on (default 9000; 0 picks a free port)\n"
         "  --config FILE   JSON configuration (answers and faults), see tools/devserver/README.md\n"
         "  --host ADDRESS  address to bind (default 127.0.0.1)\n";
}

std::optional<int> ParsePort(const std::string& text) {
  try {
    size_t used = 0;
    const int port = std::stoi(text, &used);
    if (used == text.size() && port >= 0 && port <= 65535) return port;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Returns false (after printing why) for a bad command line.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
      return true;
    }
    if (i + 1 >= argc) {
      std::cerr << "vesper-devserver: " << argument << " needs a value\n";
      return false;
    }
    const std::string value = argv[++i];
    if (argument == "--content") {
      options.content = value;
    } else if (argument == "--config") {
      options.config = value;
    } else if (argument == "--host") {
      options.host = value;
    } else if (argument == "--port") {
      options.port = ParsePort(value);
      if (!options.port) {
        std::cerr << "vesper-devserver: bad port \"" << value << "\"\n";
        return false;
      }
    } else {
      std::cerr << "vesper-devserver: unknown option " << argument << "\n";
      return false;
    }
  }
  return true;
}

bool IsLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseArguments(argc, argv, options, help)) {
    PrintUsage(std::cerr);
    return 2;
  }
  if (help) {
    PrintUsage(std::cout);
    return 0;
  }

  devserver::DevServerSettings settings;
  settings.port = kDefaultPort;
  if (options.config) {
    try {
      settings = devserver::DevServerSettings::LoadFile(*options.config, std::move(settings));
    } catch (const std::exception& error) {
      std::cerr << "vesper-devserver: " << error.what() << "\n";
      return 2;
    }
  }
  if (options.content) settings.contentDir = *options.content;
  if (options.port) settings.port = *options.port;
  if (options.host) settings.host = *options.host;
  if (!IsLoopback(settings.host)) {
    std::cerr << "vesper-devserver: warning: listening on " << settings.host << ", reachable from other machines\n";
  }

  // Signals are taken by sigwait below; blocked before any server thread exists so that
  // every thread inherits the mask.
  // A shell starts background jobs with SIGINT ignored, and POSIX leaves open whether an
  // ignored signal reaches sigwait; the default disposition is restored first.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  devserver::DevServer server(std::move(settings));
  std::mutex outputMutex;
  server.SetAccessLog([&outputMutex](const devserver::RequestRecord& record) {
    std::lock_guard lock(outputMutex);
    std::cout << devserver::DevServer::FormatAccessLine(record) << std::endl;
  });
  if (!server.Start()) {
    std::cerr << "vesper-devserver: " << server.LastError() << "\n";
    return 1;
  }
  {
    std::lock_guard lock(outputMutex);
    std::cout << server.BaseUrl() << std::endl;
  }

  int received = 0;
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}
