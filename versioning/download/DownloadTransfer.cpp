#include "versioning/download/DownloadTransfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/web/CurlLibrary.h"
#include "engine/web/RedirectProtocols.h"
#include "versioning/download/Download.h"
#include "versioning/download/DownloadManager.h"
#include "versioning/download/KillPoint.h"

namespace fs = std::filesystem;

namespace versioning {

namespace {

int64_t LengthOf(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  const auto length = fs::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(length);
}

void RemoveFile(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool SameHash(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

DownloadTransfer::Result Failure(std::string error, bool retryable = true) {
  return {true, false, retryable, std::move(error)};
}

}  // namespace

// State of one HTTP attempt, reached from libcurl's callbacks.
struct DownloadTransfer::Attempt {
  DownloadTransfer* self = nullptr;
  Download* download = nullptr;
  int fd = -1;
  int64_t resumeFrom = 0;
  int64_t written = 0;  // bytes now in the temporary file
  bool hashing = false;
  bool firstChunk = true;
  bool stopped = false;  // canceled or shutting down
  bool discardFile = false;
  bool tooSlow = false;  // past the overall deadline: a retry may do better
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::string localError;
  std::string range;
  char curlError[CURL_ERROR_SIZE] = {0};
};

bool DownloadTransfer::IsWebAddress(const std::string& url) {
  auto startsWith = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

DownloadTransfer::DownloadTransfer(DownloadManager& manager)
    : manager_(manager), curl_(engine::Curl().easy_init()), multi_(engine::Curl().multi_init()) {}

DownloadTransfer::~DownloadTransfer() {
  engine::Curl().multi_cleanup(multi_);
  engine::Curl().easy_cleanup(curl_);
}

DownloadTransfer::Result DownloadTransfer::Run(Download& download) {
  const DownloadInfo& info = download.info();
  if (!curl_ || !multi_)
    return Failure("cannot create an HTTP handle" + engine::CurlLibrary::Why(engine::Curl()), false);
  if (info.savePath.empty()) return Failure("no save path for " + info.url, false);
  // curl would take a scheme-less address such as "Android/versions.json" (an unset content address)
  // for a host name and go looking for it: only full http and https addresses are fetched.
  if (!IsWebAddress(info.url)) return Failure("not an http or https address: \"" + info.url + "\"", false);

  const fs::path savePath(info.savePath);
  std::error_code ec;
  if (savePath.has_parent_path()) fs::create_directories(savePath.parent_path(), ec);
  if (ec) return Failure("cannot create " + savePath.parent_path().string() + ": " + ec.message(), false);

  const fs::path temp(TempPathOf(info.savePath));
  int64_t have = std::max<int64_t>(LengthOf(temp), 0);
  // Only a file of known size is resumed: without a size a stale partial file cannot be told
  // from a current one.
  if (have > 0 && (info.size <= 0 || have > info.size)) {
    RemoveFile(temp);
    have = 0;
  }
  if (have > 0 && have == info.size) {
    manager_.AddReceived(download, have - download.downloadedBytes());
    // Unreadable, it fails the check below and is fetched again.
    if (!info.hash.empty()) (void)hash_.Begin(temp.string(), have);
    Result result = VerifyAndMove(download);
    if (result.succeeded) return result;
    have = 0;  // the complete-looking partial file was wrong and is gone: fetch it again
  }

  Result result = Fetch(download, have);
  if (!result.succeeded) {
    hash_.Abandon();
    return result;
  }
  return VerifyAndMove(download);
}

DownloadTransfer::Result DownloadTransfer::Fetch(Download& download, int64_t resumeFrom) {
  const DownloadInfo& info = download.info();
  const std::string temp = TempPathOf(info.savePath);

  Attempt attempt;
  attempt.self = this;
  attempt.download = &download;
  attempt.resumeFrom = resumeFrom;
  attempt.written = resumeFrom;
  attempt.hashing = !info.hash.empty();
  attempt.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (resumeFrom > 0 ? 0 : O_TRUNC), 0644);
  if (attempt.fd < 0) return Failure("cannot write " + temp, false);
  if (attempt.hashing) {
    if (engine::Status begun = hash_.Begin(temp, resumeFrom); !begun) {
      ::close(attempt.fd);
      return Failure(begun.error(), false);
    }
  }
  BeginWriting(attempt, resumeFrom);
  manager_.AddReceived(download, resumeFrom - download.downloadedBytes());

  SetOptions(attempt, resumeFrom);
  const auto code = static_cast<CURLcode>(Perform(attempt));
  long httpStatus = 0;
  engine::Curl().easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &httpStatus);

  // A stopped or refused transfer drops what waits to be written (the file keeps a prefix of the
  // bytes either way); otherwise all that arrived is written, for a resume if nothing else.
  engine::Status written = engine::Status::Ok();
  if (attempt.stopped || attempt.discardFile)
    writer_.Discard();
  else
    written = writer_.Finish();
  const bool flushed = (::close(attempt.fd) == 0) && written.ok();

  if (attempt.stopped) return Failure(download.error(), false);
  if (attempt.discardFile) RemoveFile(temp);
  if (!attempt.localError.empty()) return Failure(attempt.localError, attempt.tooSlow);
  if (code != CURLE_OK) {
    // A range the server cannot serve means the partial file does not match its copy: start over.
    if (resumeFrom > 0 && httpStatus == 416) {
      RemoveFile(temp);
      return Fetch(download, 0);
    }
    std::string text = attempt.curlError[0] ? attempt.curlError : engine::Curl().easy_strerror(code);
    return Failure(text + " (" + info.url + ")");
  }
  if (httpStatus != 0 && (httpStatus < 200 || httpStatus >= 300))
    return Failure("unexpected HTTP status " + std::to_string(httpStatus) + " (" + info.url + ")");
  if (!flushed) return Failure("cannot write " + temp + (written ? "" : ": " + written.error()), false);
  return {true, true, false, {}};
}

void DownloadTransfer::SetOptions(Attempt& attempt, int64_t resumeFrom) {
  const DownloadSettings& settings = manager_.settings();
  CURL* c = curl_;
  engine::Curl().easy_reset(c);  // keeps the connection cache
  engine::Curl().easy_setopt(c, CURLOPT_URL, attempt.download->info().url.c_str());
  engine::Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  engine::Curl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
                             engine::RedirectProtocolsFor(attempt.download->info().url));
  engine::Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  engine::Curl().easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  engine::Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  engine::Curl().easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  engine::Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
  engine::Curl().easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
  engine::Curl().easy_setopt(c, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
  engine::Curl().easy_setopt(c, CURLOPT_BUFFERSIZE, 256L * 1024L);
  if (!settings.caFile.empty()) engine::Curl().easy_setopt(c, CURLOPT_CAINFO, settings.caFile.c_str());
  engine::Curl().easy_setopt(c, CURLOPT_ERRORBUFFER, attempt.curlError);
  engine::Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &DownloadTransfer::OnWrite);
  engine::Curl().easy_setopt(c, CURLOPT_WRITEDATA, &attempt);
  engine::Curl().easy_setopt(c, CURLOPT_HEADERFUNCTION, &DownloadTransfer::OnHeader);
  engine::Curl().easy_setopt(c, CURLOPT_HEADERDATA, &attempt);
  engine::Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  engine::Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &DownloadTransfer::OnProgress);
  engine::Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &attempt);
  // A plain Range header (not libcurl's resume option) so that a server answering 200 with the
  // whole file is accepted: the first chunk then restarts the partial file.
  attempt.range = std::to_string(resumeFrom) + "-";
  if (resumeFrom > 0) engine::Curl().easy_setopt(c, CURLOPT_RANGE, attempt.range.c_str());
}

int DownloadTransfer::Perform(Attempt& attempt) {
  // A cancel of the download or the manager's end wakes the wait; the slice bounds the rest.
  constexpr int kSliceMilliseconds = 50;
  if (engine::Curl().multi_add_handle(multi_, curl_) != CURLM_OK) return CURLE_FAILED_INIT;
  attempt.download->SetRunningTransfer(this);
  struct Detach {
    Download* download;
    ~Detach() { download->SetRunningTransfer(nullptr); }
  } detach{attempt.download};
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (engine::Curl().multi_perform(multi_, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = engine::Curl().multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_) result = message->data.result;
      break;
    }
    if (ShouldStop(attempt)) {
      attempt.stopped = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (PastDeadline(attempt)) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    engine::Curl().multi_poll(multi_, nullptr, 0, kSliceMilliseconds, nullptr);
  }
  engine::Curl().multi_remove_handle(multi_, curl_);
  return result;
}

void DownloadTransfer::Wake() {
  if (multi_) engine::Curl().multi_wakeup(multi_);
}

bool DownloadTransfer::ShouldStop(const Attempt& attempt) const {
  return attempt.download->status() != DownloadStatus::Progressing || manager_.stopping_;
}

size_t DownloadTransfer::OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& attempt = *static_cast<Attempt*>(user);
  const size_t length = size * count;
  // The blank line ends a header block (one per redirect): the final answer's length is known.
  const bool endOfHeaders = (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
  if (!endOfHeaders) return length;
  std::string refusal = attempt.self->RefuseAnnouncedLength(attempt);
  if (refusal.empty()) return length;
  attempt.localError = std::move(refusal);
  attempt.discardFile = true;  // a partial file from a copy other than the one described is no use
  return 0;                    // aborts the transfer before any of the body is written
}

std::string DownloadTransfer::RefuseAnnouncedLength(const Attempt& attempt) const {
  long httpStatus = 0;
  engine::Curl().easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &httpStatus);
  if (httpStatus != 200 && httpStatus != 206) return {};  // redirects, errors: not the body
  curl_off_t announced = -1;
  if (engine::Curl().easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK || announced < 0)
    return {};
  const DownloadInfo& info = attempt.download->info();
  // A 206 continues the partial file; a 200 replaces it.
  const int64_t total = (httpStatus == 206 ? attempt.resumeFrom : 0) + static_cast<int64_t>(announced);
  if (info.size > 0 && total > info.size)
    return "size mismatch: the server announces " + std::to_string(total) + " bytes, more than the expected " +
           std::to_string(info.size) + " (" + info.url + ")";
  if (info.size <= 0 && info.maxSize > 0 && total > info.maxSize)
    return "too large: the server announces " + std::to_string(total) + " bytes, more than " +
           std::to_string(info.maxSize) + " (" + info.url + ")";
  return {};
}

bool DownloadTransfer::PastDeadline(Attempt& attempt) const {
  const DownloadSettings& settings = manager_.settings();
  if (settings.minMeanBytesPerSecond <= 0) return false;
  const int64_t expected = attempt.download->info().size;
  const int64_t bytes = expected > 0 ? expected - attempt.resumeFrom : attempt.written - attempt.resumeFrom;
  const double allowed =
      static_cast<double>(std::max(0L, settings.deadlineGraceSeconds)) +
      static_cast<double>(std::max<int64_t>(bytes, 0)) / static_cast<double>(settings.minMeanBytesPerSecond);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - attempt.started).count();
  if (elapsed <= allowed) return false;
  attempt.tooSlow = true;
  attempt.localError = "too slow: " + std::to_string(attempt.written - attempt.resumeFrom) + " bytes in " +
                       std::to_string(static_cast<long long>(elapsed)) + " s, below the mean of " +
                       std::to_string(settings.minMeanBytesPerSecond) + " B/s (" + attempt.download->info().url + ")";
  return true;
}

size_t DownloadTransfer::OnWrite(char* data, size_t size, size_t count, void* user) {
  auto& attempt = *static_cast<Attempt*>(user);
  const size_t length = size * count;
  return attempt.self->WriteBody(attempt, data, length) ? length : 0;
}

int DownloadTransfer::OnProgress(void* user, int64_t, int64_t, int64_t, int64_t) {
  auto& attempt = *static_cast<Attempt*>(user);
  if (attempt.self->ShouldStop(attempt)) {
    attempt.stopped = true;
    return 1;
  }
  return attempt.self->PastDeadline(attempt) ? 1 : 0;
}

bool DownloadTransfer::WriteBody(Attempt& attempt, const char* data, size_t length) {
  Download& download = *attempt.download;
  if (ShouldStop(attempt)) {
    attempt.stopped = true;
    return false;
  }
  if (attempt.firstChunk) {
    attempt.firstChunk = false;
    long httpStatus = 0;
    engine::Curl().easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &httpStatus);
    // A server that ignores the range sends the whole file: drop the partial one.
    if (attempt.resumeFrom > 0 && httpStatus != 206 && !RestartBody(attempt)) return false;
  }
  const int64_t expected = download.info().size;
  if (expected > 0 && attempt.written + static_cast<int64_t>(length) > expected) {
    // The server's file is not the one described: its first bytes must not pass for it later.
    attempt.localError =
        "size mismatch: more bytes than the expected " + std::to_string(expected) + " (" + download.info().url + ")";
    attempt.discardFile = true;
    return false;
  }
  if (const int64_t cap = download.info().maxSize;
      expected <= 0 && cap > 0 && attempt.written + static_cast<int64_t>(length) > cap) {
    attempt.localError = "too large: more than " + std::to_string(cap) + " bytes (" + download.info().url + ")";
    attempt.discardFile = true;
    return false;
  }
  if (!writer_.Append(std::string_view(data, length))) {
    attempt.localError = "cannot write " + TempPathOf(download.info().savePath) + ": " + writer_.error();
    return false;
  }
  attempt.written += static_cast<int64_t>(length);
  manager_.AddReceived(download, static_cast<int64_t>(length));
  return true;
}

void DownloadTransfer::BeginWriting(Attempt& attempt, int64_t offset) {
  QueuedFileWriter::Progress hashed;
  if (attempt.hashing) hashed = [this](int64_t end, std::vector<char>& chunk) { hash_.Written(end, chunk); };
  writer_.Begin(attempt.fd, offset, std::move(hashed));
}

bool DownloadTransfer::RestartBody(Attempt& attempt) {
  // Nothing of this answer is queued yet: the partial file is cut, then written from its start.
  hash_.Restart();
  if (!writer_.Finish() || ::ftruncate(attempt.fd, 0) != 0) {
    attempt.localError = "cannot rewrite " + TempPathOf(attempt.download->info().savePath);
    return false;
  }
  BeginWriting(attempt, 0);
  manager_.AddReceived(*attempt.download, -attempt.written);
  attempt.written = 0;
  attempt.resumeFrom = 0;
  return true;
}

DownloadTransfer::Result DownloadTransfer::VerifyAndMove(Download& download) {
  const DownloadInfo& info = download.info();
  const fs::path temp(TempPathOf(info.savePath));
  const int64_t length = LengthOf(temp);
  if (info.size > 0 && length != info.size) {
    hash_.Abandon();
    RemoveFile(temp);
    return Failure("size mismatch: expected " + std::to_string(info.size) + " bytes, got " + std::to_string(length) +
                   " (" + info.url + ")");
  }
  if (!info.hash.empty()) {
    const engine::Expected<std::string> digest = hash_.FinishHex();
    if (!digest) {
      RemoveFile(temp);
      return Failure(digest.error() + " (" + info.url + ")");
    }
    if (!SameHash(*digest, info.hash)) {
      RemoveFile(temp);
      return Failure("hash mismatch: expected " + info.hash + ", got " + *digest + " (" + info.url + ")");
    }
  }
  // On storage before it is under its final name, and the name on storage after (also for a
  // complete partial file left by an earlier run).
  const bool durable = manager_.settings().syncBeforeMove;
  if (durable) {
    if (engine::Status synced = manager_.files().SyncPath(temp); !synced) return Failure(synced.error());
  }
  KillPoint("download-before-move");
  if (engine::Status moved = manager_.files().MoveIntoPlace(temp, info.savePath, durable); !moved)
    return Failure(moved.error(), false);
  KillPoint("download-moved");
  if (!info.hash.empty() && manager_.arrivalCheck_) manager_.arrivalCheck_(info);
  return {true, true, false, {}};
}

}  // namespace versioning
