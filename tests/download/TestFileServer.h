#pragma once

// A small HTTP file server on 127.0.0.1 for the download tests: files held in memory, byte
// ranges, and per-path faults (status answer, delay, connection dropped after N bytes,
// ranges ignored). Every request is logged with its Range header.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct FileFault {
  int status = 0;              // answer this status instead of the file
  int delayMs = 0;             // wait before answering
  long dropAfterBytes = -1;    // close the connection after this many body bytes
  int times = -1;              // how many requests the fault applies to (-1: all)
  bool ignoreRanges = false;   // answer 200 with the whole file even when a range was asked
};

struct LoggedRequest {
  std::string path;
  std::string range;
};

class TestFileServer {
 public:
  TestFileServer() {
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TestFileServer() {
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }

  void Put(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_["/" + path] = std::move(bytes);
  }
  void SetFault(const std::string& path, FileFault fault) {
    std::lock_guard lock(mutex_);
    faults_["/" + path] = fault;
  }
  std::vector<LoggedRequest> Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<LoggedRequest> matching;
    for (const auto& r : log_)
      if (r.path == "/" + path) matching.push_back(r);
    return matching;
  }
  int maxConcurrent() const { return maxConcurrent_.load(); }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    const int now = ++concurrent_;
    int seen = maxConcurrent_.load();
    while (now > seen && !maxConcurrent_.compare_exchange_weak(seen, now)) {}
    std::string body;
    FileFault fault;
    bool found = false;
    {
      std::lock_guard lock(mutex_);
      log_.push_back({req.path, req.has_header("Range") ? req.get_header_value("Range") : ""});
      if (auto f = files_.find(req.path); f != files_.end()) {
        body = f->second;
        found = true;
      }
      if (auto f = faults_.find(req.path); f != faults_.end() && f->second.times != 0) {
        fault = f->second;
        if (f->second.times > 0) --f->second.times;
      }
    }
    if (fault.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
    --concurrent_;
    if (fault.status != 0) {
      res.status = fault.status;
      res.set_content("fault body that must never reach a file", "text/plain");
    } else if (!found) {
      res.status = 404;
    } else if (fault.dropAfterBytes >= 0 || fault.ignoreRanges) {
      ServeWhole(res, std::move(body), fault);
    } else {
      res.set_content(body, "application/octet-stream");
    }
  }

  // The file with Content-Length (ranges honoured), optionally cut off after some body bytes;
  // or, ignoring ranges, the whole file in chunks with status 200.
  static void ServeWhole(httplib::Response& res, std::string body, const FileFault& fault) {
    auto shared = std::make_shared<std::string>(std::move(body));
    if (fault.ignoreRanges) {
      res.status = 200;
      res.set_chunked_content_provider("application/octet-stream",
                                       [shared](size_t offset, httplib::DataSink& sink) {
                                         if (offset >= shared->size()) {
                                           sink.done();
                                           return true;
                                         }
                                         size_t n = std::min<size_t>(shared->size() - offset, 16 * 1024);
                                         sink.write(shared->data() + offset, n);
                                         return true;
                                       });
      return;
    }
    auto sent = std::make_shared<long>(0);
    const long limit = fault.dropAfterBytes;
    res.set_content_provider(shared->size(), "application/octet-stream",
                             [shared, sent, limit](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (*sent >= limit) return false;  // drops the connection
                               size_t n = std::min<size_t>({length, 16 * 1024, static_cast<size_t>(limit - *sent)});
                               sink.write(shared->data() + offset, n);
                               *sent += static_cast<long>(n);
                               return true;
                             });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, FileFault> faults_;
  std::vector<LoggedRequest> log_;
  std::atomic<int> concurrent_{0};
  std::atomic<int> maxConcurrent_{0};
};

}  // namespace testing_support
