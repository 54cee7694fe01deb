#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class WebMethod { Get, Post };

// What a transfer asks for; fixed once the transfer is handed to the worker.
struct WebTransferConfig {
  WebMethod method = WebMethod::Get;
  std::string url;
  std::string postBody;
  std::string postContentType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::filesystem::path downloadPath;  // empty: the body is kept in memory
  bool resume = false;                 // continue the partial file of a download
  long timeoutSeconds = 0;             // 0: no limit on the whole transfer
  std::uint64_t maxBodyBytes = 0;      // 0: no cap; else a larger answer fails as it arrives
};

// One transfer, shared by the request that owns it and the worker thread that runs it.
// The worker writes the results and then publishes them by setting the done flag with release
// order; the owner reads them only after it observed the flag with acquire order.
class WebTransfer {
 public:
  explicit WebTransfer(WebTransferConfig config);
  ~WebTransfer();

  WebTransfer(const WebTransfer&) = delete;
  WebTransfer& operator=(const WebTransfer&) = delete;

  WebTransferConfig& Config() { return config_; }
  const WebTransferConfig& Config() const { return config_; }

  // Worker side. Prepare builds the native handle; on failure it completes the transfer with
  // an error and returns nullptr.
  CURL* Prepare();
  CURL* Handle() const { return easy_; }
  void Complete(CURLcode result);
  void Abort();

  // Owner side.
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  long Status() const { return status_; }
  const std::string& Error() const { return error_; }
  const std::string& Body() const { return body_; }
  std::string Header(const std::string& lowerCaseName) const;
  std::uint64_t ReceivedBytes() const { return received_.load(std::memory_order_relaxed); }
  std::int64_t ExpectedBytes() const { return expected_.load(std::memory_order_relaxed); }

  static std::filesystem::path PartialPath(const std::filesystem::path& file);

 private:
  static size_t OnWrite(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);

  bool IsDownload() const { return !config_.downloadPath.empty(); }
  bool RangeRequested() const;
  bool IsSuccessStatus(long status) const;
  void ApplyOptions();
  bool ChooseSink();
  bool OpenPartialFile(const char* mode);
  bool WriteBody(const char* data, size_t length);
  void FinishDownload();
  void CloseFile();
  void ReleaseNative();
  void Publish();

  WebTransferConfig config_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  std::uint64_t resumeOffset_ = 0;
  bool sinkChosen_ = false;
  std::FILE* file_ = nullptr;
  std::string callbackError_;  // a failure found in a callback, clearer than curl's own text

  long status_ = 0;
  std::string error_;
  std::string body_;
  std::map<std::string, std::string> headers_;

  std::atomic<std::uint64_t> received_{0};
  std::atomic<std::int64_t> expected_{-1};
  std::atomic<bool> done_{false};
};

}  // namespace engine
