/*
 * Gives an owner a movable handle on one asynchronous web transfer. The factory functions fill the
 * transfer's configuration, the setters adjust it until Send, and Send shares the transfer with
 * the common worker, which runs it on its own thread. From then on the two sides meet only in the
 * transfer's atomics: results stay hidden behind HasResult until the done flag is set, while the
 * progress counters can be read at once. Dispose ends every path, including destruction and move
 * assignment, and waits for a running transfer to stop.
 */
#include "engine/web/WebRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/web/WebTransferWorker.h"

namespace engine {

namespace {

// The accessors return references, so "no result" needs a string that outlives the call.
const std::string kEmpty;

std::string ToLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

WebRequest::WebRequest(WebMethod method, std::string url) {
  WebTransferConfig config;
  config.method = method;
  config.url = std::move(url);
  transfer_ = std::make_shared<WebTransfer>(std::move(config));
}

WebRequest WebRequest::Get(std::string url) { return WebRequest(WebMethod::Get, std::move(url)); }

// The form is encoded here, so later changes to it do not reach the request.
WebRequest WebRequest::Post(std::string url, const WebForm& form) {
  WebRequest request(WebMethod::Post, std::move(url));
  request.transfer_->Config().postBody = form.Encode();
  request.transfer_->Config().postContentType = WebForm::kContentType;
  return request;
}

WebRequest WebRequest::Download(std::string url, std::filesystem::path file, DownloadMode mode) {
  WebRequest request(WebMethod::Get, std::move(url));
  request.transfer_->Config().downloadPath = std::move(file);
  request.transfer_->Config().resume = mode == DownloadMode::Resume;
  return request;
}

std::filesystem::path WebRequest::PartialPath(const std::filesystem::path& file) {
  return WebTransfer::PartialPath(file);
}

WebRequest::WebRequest(WebRequest&& other) noexcept
    : transfer_(std::move(other.transfer_)), worker_(std::move(other.worker_)), sent_(other.sent_) {
  other.sent_ = false;
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The old transfer has to be cancelled while worker_ still points to its worker.
    Dispose();
    transfer_ = std::move(other.transfer_);
    worker_ = std::move(other.worker_);
    sent_ = other.sent_;
    other.sent_ = false;
  }
  return *this;
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::SetHeader(std::string name, std::string value) {
  // After Send the worker thread reads the configuration without a lock, so it must not change any
  // more.
  if (transfer_ == nullptr || sent_) return;
  transfer_->Config().headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetTimeout(std::chrono::seconds limit) {
  if (transfer_ == nullptr || sent_) return;
  // A negative limit becomes 0, which means no limit.
  transfer_->Config().timeoutSeconds = static_cast<long>(std::max<std::chrono::seconds::rep>(0, limit.count()));
}

void WebRequest::SetMaxBodySize(std::uint64_t bytes) {
  if (transfer_ == nullptr || sent_) return;
  transfer_->Config().maxBodyBytes = bytes;
}

void WebRequest::Send() {
  if (transfer_ == nullptr || sent_) return;
  sent_ = true;
  worker_ = WebTransferWorker::Shared();
  worker_->Start(transfer_);
}

bool WebRequest::IsDone() const { return transfer_ == nullptr || transfer_->IsDone(); }

long WebRequest::StatusCode() const { return HasResult() ? transfer_->Status() : 0; }

const std::string& WebRequest::ErrorText() const { return HasResult() ? transfer_->Error() : kEmpty; }

const std::string& WebRequest::BodyText() const { return HasResult() ? transfer_->Body() : kEmpty; }

// The view points into the transfer's own body and dies with it on Dispose or move assignment.
std::span<const std::uint8_t> WebRequest::BodyBytes() const {
  const std::string& body = BodyText();
  return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

std::string WebRequest::ResponseHeader(std::string_view name) const {
  // Header names are stored in lower case, so the lookup name is lowered too.
  return HasResult() ? transfer_->Header(ToLower(name)) : std::string();
}

std::uint64_t WebRequest::ReceivedBytes() const { return transfer_ ? transfer_->ReceivedBytes() : 0; }

std::int64_t WebRequest::ExpectedBytes() const { return transfer_ ? transfer_->ExpectedBytes() : -1; }

const std::string& WebRequest::Url() const { return transfer_ ? transfer_->Config().url : kEmpty; }

void WebRequest::Dispose() {
  if (transfer_ == nullptr) return;
  // Blocks until the worker has let go of the transfer. One that was never sent has no worker and
  // is just dropped.
  if (sent_ && !transfer_->IsDone()) worker_->Cancel(transfer_);
  transfer_.reset();
  worker_.reset();
}

}  // namespace engine
