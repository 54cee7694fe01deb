/*
 * Carries one HTTP transfer through a libcurl easy handle. Prepare creates and configures the
 * handle; while curl drives it, OnHeader gathers the headers and OnWrite sends the body to memory
 * or to a partial file, a choice made once at the first body byte. Complete or Abort then settles
 * the error text and the file, frees the native resources and publishes the result as the very
 * last step, because the owner may read everything from that moment on. The callbacks can only
 * tell curl to stop, so they leave their reason in callbackError_ for Complete to pick up.
 */
#include "engine/web/WebTransfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/web/CurlLibrary.h"
#include "engine/web/RedirectProtocols.h"

namespace engine {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kMaxRedirects = 5;

std::string ToLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// First byte position of a "bytes A-B/T" Content-Range value, or -1.
long long ContentRangeStart(const std::string& value) {
  const std::string prefix = "bytes ";
  if (value.compare(0, prefix.size(), prefix) != 0) return -1;
  const char* digits = value.c_str() + prefix.size();
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return -1;
  return std::strtoll(digits, nullptr, 10);
}

// Loopback never goes through a proxy (the proxy's loopback is another machine); the user's own
// exceptions from the environment are kept.
std::string NoProxyList() {
  // CURLOPT_NOPROXY replaces the environment's list instead of adding to it, so both are merged
  // here. The lower-case variable wins if it is set and not empty: "intranet" there gives the
  // three loopback names followed by ",intranet".
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      list += ',';
      list += value;
      break;
    }
  }
  return list;
}

// A file that is missing or cannot be removed is no error for the callers.
void RemoveQuietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

// placeholder
WebTransfer::WebTransfer(WebTransferConfig config) : config_(std::move(config)) {}

// Both calls do nothing when Complete or Abort has already run, since each resets its pointers.
WebTransfer::~WebTransfer() {
  CloseFile();
  ReleaseNative();
}

std::filesystem::path WebTransfer::PartialPath(const std::filesystem::path& file) {
  std::filesystem::path partial = file;
  partial += ".part";
  return partial;
}

// A 206 answer counts as success only if a range was asked for, either by resuming or by a Range
// header the caller set. Otherwise part of a file would pass for the whole.
bool WebTransfer::RangeRequested() const {
  if (resumeOffset_ > 0) return true;
  return std::any_of(config_.headers.begin(), config_.headers.end(),
                     [](const auto& header) { return ToLower(header.first) == "range"; });
}

bool WebTransfer::IsSuccessStatus(long status) const { return status == 200 || (status == 206 && RangeRequested()); }

CURL* WebTransfer::Prepare() {
  easy_ = Curl().easy_init();
  if (easy_ == nullptr) {
    callbackError_ = "cannot create a transfer handle" + CurlLibrary::Why(Curl());
    // Goes through the normal completion, so the owner sees a finished request with an error.
    // There is no handle to ask, so the status stays 0.
    Complete(CURLE_FAILED_INIT);
    return nullptr;
  }
  ApplyOptions();
  return easy_;
}

void WebTransfer::ApplyOptions() {
  if (IsDownload()) {
    std::error_code ec;
    const auto folder = config_.downloadPath.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (config_.resume) {
      const auto size = std::filesystem::file_size(PartialPath(config_.downloadPath), ec);
      // With no readable partial file the offset is 0, no Range header is sent and the download
      // starts from the beginning.
      resumeOffset_ = ec ? 0 : size;
    } else {
      RemoveQuietly(PartialPath(config_.downloadPath));
    }
  }

  for (const auto& [name, value] : config_.headers) {
    headerList_ = Curl().slist_append(headerList_, (name + ": " + value).c_str());
  }
  if (resumeOffset_ > 0) {
    // An open-ended range: with 1000 bytes on disk, "bytes=1000-" asks for byte 1000, the first
    // one missing, and all after it.
    headerList_ = Curl().slist_append(headerList_, ("Range: bytes=" + std::to_string(resumeOffset_) + "-").c_str());
  }

  Curl().easy_setopt(easy_, CURLOPT_URL, config_.url.c_str());
  Curl().easy_setopt(easy_, CURLOPT_PRIVATE, this);
  // Curl writes into this member until the handle is cleaned up, so the transfer must not move in
  // memory while it runs.
  Curl().easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  // Keeps curl from using signals for timeouts, which is not thread-safe outside the main thread.
  Curl().easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  // Only web addresses: a URL from outside must never make the client read local files or
  // speak other protocols, also not through a redirect.
  Curl().easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(config_.url));
  // Curl copies string options, so the temporary may die after the call. The same holds for the
  // URL.
  Curl().easy_setopt(easy_, CURLOPT_NOPROXY, NoProxyList().c_str());
  Curl().easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Peer and host verification stay on; no setting turns them off.
  Curl().easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  Curl().easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  Curl().easy_setopt(easy_, CURLOPT_TIMEOUT, config_.timeoutSeconds);
  Curl().easy_setopt(easy_, CURLOPT_USERAGENT, "vesper-web/1");
  Curl().easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &WebTransfer::OnWrite);
  Curl().easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  Curl().easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader);
  Curl().easy_setopt(easy_, CURLOPT_HEADERDATA, this);

  if (config_.method == WebMethod::Post) {
    headerList_ = Curl().slist_append(headerList_, ("Content-Type: " + config_.postContentType).c_str());
    // An empty value removes the "Expect: 100-continue" header that curl may add to a POST, and
    // with it the wait for the server's go-ahead.
    headerList_ = Curl().slist_append(headerList_, "Expect:");
    Curl().easy_setopt(easy_, CURLOPT_POST, 1L);
    // The size must be set before COPYPOSTFIELDS, which otherwise measures the body up to its
    // first zero byte.
    Curl().easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(config_.postBody.size()));
    Curl().easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, config_.postBody.c_str());
  }
  // Curl does not copy this list; it has to live as long as the handle uses it.
  if (headerList_ != nullptr) Curl().easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
}

size_t WebTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<WebTransfer*>(self);
  const std::string line(data, size * count);
  // Each answer begins with a status line. Clearing here leaves just the last answer's headers, so
  // a redirect's Content-Range or length cannot be mistaken for the final one's.
  if (line.rfind("HTTP/", 0) == 0) {
    transfer.headers_.clear();  // a new response (after a redirect or an interim answer)
    return line.size();
  }
  const auto colon = line.find(':');
  if (colon == std::string::npos) return line.size();
  const std::string name = ToLower(Trim(line.substr(0, colon)));
  const std::string value = Trim(line.substr(colon + 1));
  auto& stored = transfer.headers_[name];
  // A repeated header is joined into one value: "a" and then "b" are stored as "a, b".
  stored = stored.empty() ? value : stored + ", " + value;
  return line.size();
}

size_t WebTransfer::OnWrite(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<WebTransfer*>(self);
  const size_t length = size * count;
  // Returning a count other than the one offered makes curl end the transfer with a write error.
  if (!transfer.sinkChosen_ && !transfer.ChooseSink()) return 0;
  if (!transfer.WriteBody(data, length)) return 0;
  transfer.received_.fetch_add(length, std::memory_order_relaxed);
  return length;
}

// Decides, once the final answer's headers are known, where its body goes: the download's
// partial file for a successful answer, memory otherwise (an error page never lands in a file).
bool WebTransfer::ChooseSink() {
  // Set before the outcome is known, so a failed choice is not tried again in FinishDownload.
  sinkChosen_ = true;
  long status = 0;
  Curl().easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t length = -1;
  Curl().easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  expected_.store(length, std::memory_order_relaxed);

  if (!IsDownload() || !IsSuccessStatus(status)) return true;
  if (status == 200 || resumeOffset_ == 0) return OpenPartialFile("wb");  // a full answer replaces any partial file
  const long long start = ContentRangeStart(Header("content-range"));
  // Appending is right only if the answer starts exactly where the file ends. With 1000 bytes on
  // disk, "bytes 1000-4999/5000" fits; a start of 900 would repeat 100 bytes, so it is refused, as
  // is a missing header.
  if (start < 0 || static_cast<std::uint64_t>(start) != resumeOffset_) {
    callbackError_ = "unexpected Content-Range \"" + Header("content-range") + "\" when resuming at byte " +
                     std::to_string(resumeOffset_);
    return false;
  }
  return OpenPartialFile("ab");
}

bool WebTransfer::OpenPartialFile(const char* mode) {
  const auto partial = PartialPath(config_.downloadPath);
  file_ = std::fopen(partial.c_str(), mode);
  if (file_ == nullptr) {
    callbackError_ = "cannot open " + partial.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool WebTransfer::WriteBody(const char* data, size_t length) {
  // Checked before the chunk is kept: with a cap of 100 and 90 bytes received, a chunk of 20 fails
  // whole. Bytes from an earlier, resumed attempt are not counted.
  if (config_.maxBodyBytes > 0 && received_.load(std::memory_order_relaxed) + length > config_.maxBodyBytes) {
    callbackError_ = "the answer is larger than " + std::to_string(config_.maxBodyBytes) + " bytes";
    return false;
  }
  if (file_ == nullptr) {
    body_.append(data, length);
    return true;
  }
  if (std::fwrite(data, 1, length, file_) == length) return true;
  callbackError_ = "cannot write " + PartialPath(config_.downloadPath).string() + ": " + std::strerror(errno);
  return false;
}

void WebTransfer::Complete(CURLcode result) {
  if (easy_ != nullptr) Curl().easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status_);
  // A callback's reason comes first, since curl would report just a general write error for it. An
  // HTTP status is judged last, when the exchange itself worked.
  if (!callbackError_.empty()) {
    error_ = callbackError_;
  } else if (result != CURLE_OK) {
    error_ = errorBuffer_[0] != '\0' ? errorBuffer_ : Curl().easy_strerror(result);
  } else if (!IsSuccessStatus(status_)) {
    error_ = "HTTP " + std::to_string(status_);
  }
  // Runs before the handle is released, because an empty body makes ChooseSink ask it for the
  // status.
  if (IsDownload()) FinishDownload();
  ReleaseNative();
  Publish();
}

// Moves a complete download into place; a failed one keeps its partial file only when it is
// meant to be resumed and still fits the file on the server.
void WebTransfer::FinishDownload() {
  // Without body bytes OnWrite never ran, so the file is opened here; otherwise there would be
  // nothing to rename for an empty download.
  if (error_.empty() && !sinkChosen_ && !ChooseSink()) error_ = callbackError_;  // empty body
  // Flushing brings out write errors still hidden in the buffer, such as a full disk, before the
  // file is moved into place.
  if (error_.empty() && file_ != nullptr && std::fflush(file_) != 0) {
    error_ = "cannot write " + PartialPath(config_.downloadPath).string() + ": " + std::strerror(errno);
  }
  CloseFile();
  const auto partial = PartialPath(config_.downloadPath);
  if (!error_.empty()) {
    // Status 416 means the server has nothing at the requested offset. Keeping the file would make
    // each later resume ask for the same range again.
    if (!config_.resume || status_ == 416) RemoveQuietly(partial);
    return;
  }
  std::error_code ec;
  std::filesystem::rename(partial, config_.downloadPath, ec);
  if (ec) error_ = "cannot move " + partial.string() + " into place: " + ec.message();
}

// The handle must already be out of curl's multi handle, since it is cleaned up here. A resumable
// download keeps its partial file for the next attempt.
void WebTransfer::Abort() {
  CloseFile();
  if (IsDownload() && !config_.resume) RemoveQuietly(PartialPath(config_.downloadPath));
  error_ = "aborted";
  ReleaseNative();
  Publish();
}

std::string WebTransfer::Header(const std::string& lowerCaseName) const {
  const auto found = headers_.find(lowerCaseName);
  return found == headers_.end() ? std::string() : found->second;
}

void WebTransfer::CloseFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

void WebTransfer::ReleaseNative() {
  if (easy_ != nullptr) {
    // The handle goes first because it still refers to the header list.
    Curl().easy_cleanup(easy_);
    easy_ = nullptr;
  }
  if (headerList_ != nullptr) {
    Curl().slist_free_all(headerList_);
    headerList_ = nullptr;
  }
}

// The release store makes all earlier writes visible to an owner that sees the flag, so no result
// may be written after it.
void WebTransfer::Publish() { done_.store(true, std::memory_order_release); }

}  // namespace engine
