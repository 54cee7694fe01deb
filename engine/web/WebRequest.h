#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/web/WebForm.h"
#include "engine/web/WebTransfer.h"

namespace engine {

class WebTransferWorker;

// An asynchronous web request: GET, form POST or download to a file. Send() hands it to the
// web worker thread; the owner polls IsDone() between frames (routines can await the request
// directly) and then reads the status, error text and body. Results are only visible once
// IsDone() is true; before that the accessors return empty values.
//
// Dispose() (or the destructor) releases the native resources; a transfer still in flight is
// cancelled first, so no callback or file write happens after it returns.
class WebRequest {
 public:
  enum class DownloadMode {
    Fresh,   // start from byte 0
    Resume,  // continue the partial file left by an earlier attempt with a Range request
  };

  static WebRequest Get(std::string url);
  static WebRequest Post(std::string url, const WebForm& form);
  // The body goes to PartialPath(file) and is moved to `file` when it arrived completely with a
  // successful status; an error answer's body stays in memory and never reaches the file.
  static WebRequest Download(std::string url, std::filesystem::path file, DownloadMode mode = DownloadMode::Fresh);

  static std::filesystem::path PartialPath(const std::filesystem::path& file);

  WebRequest() = default;  // an empty request: done, with nothing to send
  WebRequest(WebRequest&& other) noexcept;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  // Settings, effective only before Send().
  void SetHeader(std::string name, std::string value);
  void SetTimeout(std::chrono::seconds limit);  // whole transfer; zero (the default) means none
  // A larger answer fails as its bytes arrive, before they are kept; zero (the default): no cap.
  void SetMaxBodySize(std::uint64_t bytes);

  void Send();

  bool IsSent() const { return sent_; }
  // True once the transfer finished (successfully or not), and for disposed or empty requests.
  bool IsDone() const;
  bool IsDisposed() const { return transfer_ == nullptr; }

  // 0 until an answer arrived (and when no answer arrived at all).
  long StatusCode() const;
  // Empty on success (200, or 206 to a range request); otherwise the network error, or
  // "HTTP " + status code when the server answered with another status.
  const std::string& ErrorText() const;
  const std::string& BodyText() const;
  std::span<const std::uint8_t> BodyBytes() const;
  // A header of the final answer; names are matched case-insensitively.
  std::string ResponseHeader(std::string_view name) const;

  // Progress of the body of the current answer; readable while in flight.
  std::uint64_t ReceivedBytes() const;
  std::int64_t ExpectedBytes() const;  // -1 while unknown

  const std::string& Url() const;

  void Dispose();

 private:
  WebRequest(WebMethod method, std::string url);

  bool HasResult() const { return transfer_ != nullptr && transfer_->IsDone(); }

  std::shared_ptr<WebTransfer> transfer_;
  std::shared_ptr<WebTransferWorker> worker_;
  bool sent_ = false;
};

}  // namespace engine
