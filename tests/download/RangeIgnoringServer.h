#pragma once

// An HTTP server on 127.0.0.1 that answers every request with the whole file and status 200,
// ignoring Range headers, as some caches and old servers do. It logs the Range headers asked.

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class RangeIgnoringServer {
 public:
  RangeIgnoringServer() {
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::shared_ptr<std::string> body;
      {
        std::lock_guard lock(mutex_);
        ranges_.push_back(req.get_header_value("Range"));
        if (auto found = files_.find(req.path); found != files_.end())
          body = std::make_shared<std::string>(found->second);
      }
      if (!body) {
        res.status = 404;
        return;
      }
      res.status = 200;  // stays 200 although a range was asked
      res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
        if (offset >= body->size()) {
          sink.done();
          return true;
        }
        return sink.write(body->data() + offset, std::min<size_t>(body->size() - offset, 16 * 1024));
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~RangeIgnoringServer() {
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }
  void Put(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_["/" + path] = std::move(bytes);
  }
  std::vector<std::string> ranges() const {
    std::lock_guard lock(mutex_);
    return ranges_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> ranges_;
};

}  // namespace testing_support
