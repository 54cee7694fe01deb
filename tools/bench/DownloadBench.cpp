// Group "download": throughput of the download manager next to curl fetching the same files from the
// same development server on 127.0.0.1, in the same run, round by round: one 64 MiB file against a
// single curl, and sets of files against `curl --parallel` with as many transfers in flight; how long a
// cancel (or the manager's end) of a stalled download takes.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/bench/BenchGroup.h"
#include "tools/devserver/DevServer.h"
#include "versioning/download/DownloadManager.h"
#include "versioning/format/ContentHash.h"

namespace fs = std::filesystem;

namespace {

constexpr int kParallel = 8;  // the download manager's default, given to curl as well
constexpr int kRounds = 5;    // each side runs this often, alternating; figures are medians

struct FileSet {
  std::string label;
  int count;
  size_t bytes;
  std::vector<std::string> names;
  std::vector<std::string> hashes;
};

void WriteRandomFile(const fs::path& path, size_t bytes, uint64_t seed) {
  std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
  std::ofstream out(path, std::ios::binary);
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (size_t written = 0; written < bytes;) {
    for (auto& word : block) {  // xorshift64: fast and not compressible
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      word = x;
    }
    const size_t n = std::min(bytes - written, block.size() * sizeof(uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    written += n;
  }
}

FileSet MakeFiles(const fs::path& content, std::string label, int count, size_t bytes) {
  FileSet set{std::move(label), count, bytes, {}, {}};
  fs::create_directories(content / set.label);
  for (int i = 0; i < count; ++i) {
    std::string name = set.label + "/file" + std::to_string(i) + ".bin";
    WriteRandomFile(content / name, bytes, static_cast<uint64_t>(i + 1) * (bytes + 7));
    auto hash = versioning::HashFile(content / name);
    set.hashes.push_back(hash.ok() ? hash.value() : std::string());
    set.names.push_back(std::move(name));
  }
  return set;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Seconds the download manager takes for the whole set; negative when a file failed. `synced`: each
// file is flushed to the disk before it takes its place, as the app does (curl does not flush, so
// the figures against curl leave it out).
double RunManager(const FileSet& set, const std::string& baseUrl, const fs::path& out, bool synced = false) {
  fs::remove_all(out);
  const auto start = std::chrono::steady_clock::now();
  versioning::DownloadManager manager(
      versioning::DownloadSettings{.parallelism = kParallel, .syncBeforeMove = synced});
  std::vector<std::shared_ptr<versioning::Download>> downloads;
  for (size_t i = 0; i < set.names.size(); ++i) {
    versioning::DownloadInfo info;
    info.url = baseUrl + set.names[i];
    info.savePath = (out / set.names[i]).string();
    info.size = static_cast<int64_t>(set.bytes);
    info.hash = set.hashes[i];  // verified as bundles always are
    downloads.push_back(manager.DownloadAsync(info));
  }
  while (manager.isDownloading()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  for (auto& d : downloads) {
    if (d->status() != versioning::DownloadStatus::Success) {
      std::fprintf(stderr, "download of %s failed: %s\n", d->url().c_str(), d->error().c_str());
      return -1;
    }
  }
  return seconds;
}

// Seconds `curl --parallel` takes for the same set; negative when curl failed.
double RunCurl(const FileSet& set, const std::string& baseUrl, const fs::path& out, const fs::path& work) {
  fs::remove_all(out);
  fs::create_directories(out / set.label);
  const fs::path config = work / (set.label + ".curlrc");
  {
    std::ofstream list(config);
    for (const auto& name : set.names)
      list << "url = \"" << baseUrl << name << "\"\noutput = \"" << (out / name).string() << "\"\n";
  }
  const std::string parallel = std::to_string(kParallel);
  const bool single = set.count == 1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // curl draws its parallel progress meter whatever --silent says: send it away.
    if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), STDERR_FILENO);
    if (single)
      execlp("curl", "curl", "--silent", "--show-error", "--fail", "--config", config.c_str(),
             static_cast<char*>(nullptr));
    else
      execlp("curl", "curl", "--parallel", "--parallel-max", parallel.c_str(), "--silent", "--show-error", "--fail",
             "--config", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "curl failed (status %d)\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return -1;
  }
  return seconds;
}

bool Compare(const FileSet& set, const std::string& figure, const std::string& baseUrl, const fs::path& work) {
  const double total = static_cast<double>(set.bytes) * set.count;
  bench::Rounds ours, theirs, synced;
  for (int round = 0; round < kRounds; ++round) {
    const double c = RunCurl(set, baseUrl, work / "curl-out", work);
    const double m = RunManager(set, baseUrl, work / "manager-out");
    const double s = RunManager(set, baseUrl, work / "manager-out", true);
    if (c < 0 || m < 0 || s < 0) return false;
    theirs.push_back(total / c);
    ours.push_back(total / m);
    synced.push_back(total / s);
  }
  bench::Print(figure + "_rate", ours, "B/s");
  bench::Print(figure + "_curl_rate", theirs, "B/s");
  bench::Print(figure, bench::Ratio(ours, theirs), "x");
  // What the app pays on top: every file flushed before it takes its place.
  bench::Print(figure + "_synced_rate", synced, "B/s");
  return true;
}

// Milliseconds from a cancel (or the manager's destruction) of a download whose server sends
// nothing until the worker has let go of it; negative when the download never started.
// Each round stalls another file, for long enough to outlast the measurement but short enough not to
// hold the server's threads.
double StopLatency(devserver::DevServer& server, const std::string& name, const fs::path& out, bool shutdown) {
  server.AddFault("/" + name, devserver::Fault{.delay = std::chrono::milliseconds(1500)});
  auto manager = std::make_unique<versioning::DownloadManager>();
  versioning::DownloadInfo info;
  info.url = server.ContentUrl() + name;
  info.savePath = (out / name).string();
  auto download = manager->DownloadAsync(info);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.RequestCount("/" + name) == 0 || download->status() != versioning::DownloadStatus::Progressing) {
    if (std::chrono::steady_clock::now() > limit) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the worker is waiting on the socket now
  const auto start = std::chrono::steady_clock::now();
  if (shutdown) {
    manager.reset();
  } else {
    download->Cancel();
    while (manager->isDownloading()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double milliseconds = Seconds(std::chrono::steady_clock::now() - start) * 1000;
  server.ClearFaults();
  return milliseconds;
}

int RunDownloadGroup() {
  const fs::path work = fs::temp_directory_path() / ("vesper-bench-download-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const fs::path content = work / "content";
  const FileSet small = MakeFiles(content, "small", 200, 256 * 1024);
  const FileSet large = MakeFiles(content, "large", 4, 64 * 1024 * 1024);
  const FileSet one = MakeFiles(content, "one", 1, 64 * 1024 * 1024);

  devserver::DevServer server(devserver::DevServerSettings{.contentDir = content});
  if (!server.Start()) {
    std::fprintf(stderr, "development server: %s\n", server.LastError().c_str());
    return 1;
  }
  const bool ok = Compare(one, "download_single_vs_curl", server.ContentUrl(), work) &&
                  Compare(small, "download_small_vs_curl", server.ContentUrl(), work) &&
                  Compare(large, "download_large_vs_curl", server.ContentUrl(), work);
  bench::Rounds cancel, shutdown;
  bool stopped = true;
  for (int round = 0; round < kRounds; ++round) {
    cancel.push_back(StopLatency(server, small.names[2 * round], work / "stop-out", false));
    shutdown.push_back(StopLatency(server, small.names[2 * round + 1], work / "stop-out", true));
    stopped = stopped && cancel.back() >= 0 && shutdown.back() >= 0;
  }
  bench::Print("cancel_stalled_ms", cancel, "ms");
  bench::Print("shutdown_stalled_ms", shutdown, "ms");
  server.Stop();
  fs::remove_all(work);
  return ok && stopped ? 0 : 1;
}

const bench::GroupRegistration registration{"download",
                                            "download manager vs curl over 127.0.0.1 (1 x 64 MiB, 200 x 256 KiB, "
                                            "4 x 64 MiB); stop latency of a stalled download",
                                            &RunDownloadGroup};

}  // namespace
