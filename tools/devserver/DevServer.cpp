/*
 * Answers HTTP requests with three JSON endpoints and the files of one folder, on top of httplib.
 * Start() binds the socket and runs httplib's accept loop on the listener thread; httplib's own
 * threads then call Route(). Route() first asks the fault injector, then takes the reply either
 * from the fault or from Answer(), and Write() hands it to httplib before the request is logged.
 * The JSON answers can change while requests run, so answersMutex guards them, while stopMutex and
 * its condition variable let Stop() wake requests that sit in an injected delay.
 */
#include "tools/devserver/DevServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/devserver/ByteRange.h"
#include "tools/devserver/ContentFolder.h"
#include "tools/devserver/FaultInjector.h"

namespace devserver {

namespace {

using nlohmann::json;

// Upper bound for one piece of a streamed body, and so for the buffer a file is read into.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr const char* kJsonType = "application/json";
constexpr const char* kTextType = "text/plain; charset=utf-8";

// Set while a request went through Impl::Answer, so that the server's own logger only
// records the requests the HTTP layer answered by itself (malformed requests and ranges).
thread_local bool answeredByRoute = false;

// Goes by the last extension only and is case-sensitive: "a.json.gz" and "A.JSON" both become
// application/octet-stream.
std::string ContentTypeOf(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  if (extension == ".json") return kJsonType;
  if (extension == ".txt") return kTextType;
  if (extension == ".html") return "text/html; charset=utf-8";
  return "application/octet-stream";
}

// Walks arrays and objects recursively and changes string values only; object keys stay as they
// are.
void ReplacePlaceholder(json& value, const std::string& baseUrl) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    const std::string placeholder = DevServerSettings::kBaseUrlPlaceholder;
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + baseUrl.size())) {
      text.replace(at, placeholder.size(), baseUrl);
    }
    value = text;
  } else if (value.is_structured()) {
    for (auto& element : value) ReplacePlaceholder(element, baseUrl);
  }
}

// An answer before it is written: a text body or a slice of a file.
struct Reply {
  int status = 200;
  std::string contentType = kTextType;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // When set, the reply is the slice of this file given by fileOffset and fileLength, and `body`
  // is ignored.
  std::optional<std::filesystem::path> file;
  std::uint64_t fileOffset = 0;
  std::uint64_t fileLength = 0;
  // Empty means the whole body is sent; 0 is a real value and fails the connection before the
  // first body byte.
  std::optional<std::uint64_t> dropAfterBytes;
  std::uint64_t bytesPerSecond = 0;

  // The length announced to the client, which a drop does not shorten.
  std::uint64_t Length() const { return file ? fileLength : body.size(); }

  static Reply Text(int status, std::string body, std::string contentType = kTextType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
  }
};

// Streams a reply's body and closes the connection after `limit` bytes when that is less
// than the body: httplib drops a connection whose content provider fails.
httplib::ContentProvider MakeProvider(const Reply& reply, std::uint64_t limit) {
  // Shared pointers, because a std::function must be copyable and a stream is not. The provider
  // also runs after the handler has returned, when the Reply is gone, so it keeps its own copy of
  // the body.
  auto stream = reply.file ? std::make_shared<std::ifstream>(*reply.file, std::ios::binary) : nullptr;
  // The only seek: later chunks are read on from here, which relies on httplib asking for the body
  // in order from offset 0.
  if (stream) stream->seekg(static_cast<std::streamoff>(reply.fileOffset));
  auto body = std::make_shared<std::string>(reply.body);
  // A throttled body goes out in twentieths of a second's worth of bytes, each after its due time.
  const std::uint64_t rate = reply.bytesPerSecond;
  // At 100000 bytes per second a chunk is 5000 bytes and waits 50 ms. At 10 bytes per second the
  // division gives 0, so the clamp raises it to 1 byte every 100 ms; without it no progress would
  // be made.
  const std::uint64_t chunkBytes = rate > 0 ? std::clamp<std::uint64_t>(rate / 20, 1, kChunkBytes) : kChunkBytes;
  return [stream, body, limit, rate, chunkBytes](size_t offset, size_t length, httplib::DataSink& sink) {
    // Reached only when `limit` is below the announced length. With 1000 bytes announced and a
    // limit of 300, the call at offset 300 fails and httplib closes the connection.
    if (offset >= limit) return false;
    const size_t count = std::min<std::uint64_t>({length, chunkBytes, limit - offset});
    if (rate > 0) std::this_thread::sleep_for(std::chrono::microseconds(count * 1'000'000 / rate));
    if (!stream) return sink.write(body->data() + offset, count);
    std::string chunk(count, '\0');
    // A file that became shorter since its size was taken also ends here, with a dropped
    // connection instead of padding.
    if (!stream->read(chunk.data(), static_cast<std::streamsize>(count))) return false;
    return sink.write(chunk.data(), count);
  };
}

}  // namespace

// State shared by the public methods and httplib's threads. Apart from the three JSON answers, the
// settings do not change after construction, so handlers read them without a lock.
struct DevServer::Impl {
  explicit Impl(DevServerSettings initial) : settings(std::move(initial)) {
    // Copied once, here. From then on the injector's rules count, not settings.faults, so a
    // restart does not bring cleared faults back.
    for (auto& [path, fault] : settings.faults) faults.Add(path, fault);
  }

  bool Start();
  void Stop();
  void Route(const httplib::Request& request, httplib::Response& response);
  Reply Answer(const httplib::Request& request);
  Reply AnswerVersion(const httplib::Request& request);
  Reply AnswerJson(json answer) const;
  Reply AnswerFile(const httplib::Request& request) const;
  void Write(const httplib::Request& request, const Reply& reply, httplib::Response& response,
             RequestRecord& record) const;
  void RecordUnrouted(const httplib::Request& request, const httplib::Response& response);
  void WaitUnlessStopping(std::chrono::milliseconds delay);
  std::string BaseUrl() const;

  DevServerSettings settings;
  mutable std::mutex answersMutex;  // guards settings' answers
  // Replaced only in Start() before the listener thread exists, so handlers need no lock for it.
  ContentFolder content;
  FaultInjector faults;
  RequestLog log;

  // Exists from a successful Start() until Stop().
  std::unique_ptr<httplib::Server> server;
  std::thread listener;
  // The port really bound, which differs from settings.port when that is 0.
  int port = 0;
  std::string lastError;

  std::mutex stopMutex;
  std::condition_variable stopSignal;
  // Guarded by stopMutex.
  bool stopping = false;
  std::atomic<bool> running{false};
};

bool DevServer::Impl::Start() {
  // A second call while running changes nothing and reports success.
  if (running) return true;
  if (!settings.contentDir.empty()) {
    content = ContentFolder(settings.contentDir);
    if (!content.IsServing()) {
      lastError = "content folder " + settings.contentDir.string() + " is not a readable folder";
      return false;
    }
  }
  server = std::make_unique<httplib::Server>();
  // One request per connection: a client's idle keep-alive connection would otherwise hold up
  // Stop() for the whole keep-alive time-out.
  server->set_keep_alive_max_count(1);
  server->set_payload_max_length(static_cast<size_t>(settings.maxRequestBodyBytes));
  // Address reuse only: httplib's default also sets SO_REUSEPORT, which would let a second
  // server bind the same port and silently take a share of the requests.
  socket_t listening = -1;
  // Called while the bind below creates the socket, so the captured local is still alive, and
  // `listening` is set by the time the backlog is raised.
  server->set_socket_options([&listening](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });
  const auto route = [this](const httplib::Request& request, httplib::Response& response) { Route(request, response); };
  // Also matches line breaks, which "." would not; a decoded path may contain them.
  const std::string anyPath = R"([\s\S]*)";
  // httplib sends HEAD requests to the GET handlers too, so HEAD needs no registration of its own.
  server->Get(anyPath, route);
  server->Post(anyPath, route);
  server->Put(anyPath, route);
  server->Patch(anyPath, route);
  server->Delete(anyPath, route);
  server->Options(anyPath, route);
  server->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    if (!answeredByRoute) RecordUnrouted(request, response);
    // The thread serves further requests, so the flag must be cleared or the next one rejected
    // before Route() would go unrecorded.
    answeredByRoute = false;
  });

  if (settings.port == 0) {
    // settings.port keeps its 0, so a later Start() picks a free port again.
    port = server->bind_to_any_port(settings.host);
  } else {
    port = server->bind_to_port(settings.host, settings.port) ? settings.port : -1;
  }
  if (port <= 0) {
    lastError = "cannot listen on " + settings.host + ":" + std::to_string(settings.port);
    server.reset();
    return false;
  }
  // httplib listens with a backlog of 5; a burst of parallel downloads would overflow it and
  // each refused connection attempt costs the client a one-second SYN retry.
  if (listening >= 0) ::listen(listening, SOMAXCONN);
  {
    std::lock_guard lock(stopMutex);
    // A previous Stop() left this true, which would cut every injected delay to nothing after a
    // restart.
    stopping = false;
  }
  listener = std::thread([this] { server->listen_after_bind(); });
  // stop() only takes effect once the accept loop runs.
  while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Set last, because Stop() returns at once while this is false and otherwise relies on a running
  // accept loop and a joinable thread.
  running = true;
  return true;
}

// The order matters: delayed requests are woken first, since the accept loop ends only after its
// handlers are done, and the server object goes only after the join, because the listener thread
// uses it. The log and the port stay readable afterwards.
void DevServer::Impl::Stop() {
  if (!running) return;
  {
    // Changed under the mutex so that a request just about to wait cannot miss the notification.
    std::lock_guard lock(stopMutex);
    stopping = true;
  }
  stopSignal.notify_all();
  server->stop();
  listener.join();
  server.reset();
  running = false;
}

void DevServer::Impl::WaitUnlessStopping(std::chrono::milliseconds delay) {
  std::unique_lock lock(stopMutex);
  // The predicate covers spurious wake-ups and returns at once when stopping has already begun.
  stopSignal.wait_for(lock, delay, [this] { return stopping; });
}

std::string DevServer::Impl::BaseUrl() const {
  const bool ipv6 = settings.host.find(':') != std::string::npos;
  const std::string host = ipv6 ? "[" + settings.host + "]" : settings.host;
  return "http://" + host + ":" + std::to_string(port);
}

// Handles one request from arrival to log entry, on an httplib thread.
void DevServer::Impl::Route(const httplib::Request& request, httplib::Response& response) {
  answeredByRoute = true;
  // Ranges are answered here; httplib would otherwise slice the answer a second time.
  const_cast<httplib::Request&>(request).ranges.clear();
  log.CountArrival(request.path);

  std::string faultRule;
  // Uses up one of the rule's `times`, whatever the request is answered with in the end.
  const std::optional<Fault> fault = faults.Take(request.path, &faultRule);
  if (fault && fault->delay.count() > 0) WaitUnlessStopping(fault->delay);

  Reply reply;
  // A fault body wins and defaults to status 200; a status alone, such as 503, gives an empty
  // body. Status 0 or 200 without a body falls through to the real answer, so a fault can merely
  // delay, throttle or cut it.
  if (fault && fault->body) {
    reply = Reply::Text(fault->status != 0 ? fault->status : 200, *fault->body, fault->contentType);
  } else if (fault && fault->status != 0 && fault->status != 200) {
    reply = Reply::Text(fault->status, "");
  } else {
    reply = Answer(request);
  }
  if (fault && fault->dropAfterBytes) reply.dropAfterBytes = fault->dropAfterBytes;
  if (fault) reply.bytesPerSecond = fault->bytesPerSecond;

  RequestRecord record;
  record.method = request.method;
  record.path = request.path;
  record.target = request.target;
  record.range = request.get_header_value("Range");
  record.body = request.body;
  record.fault = std::move(faultRule);
  // Fills in the record's status and byte count, so it must run before the record is moved into
  // the log.
  Write(request, reply, response, record);
  log.Record(std::move(record));
}

// The fixed endpoints are compared first, so a file with the same path in the content folder is
// not reachable.
Reply DevServer::Impl::Answer(const httplib::Request& request) {
  const std::string& path = request.path;
  const bool readOnly = request.method == "GET" || request.method == "HEAD";
  if (path == "/version/get") return AnswerVersion(request);
  if (path == "/announcement/get" || path == "/server/address") {
    if (!readOnly && request.method != "POST") return Reply::Text(405, "method not allowed\n");
    // Held while the answer is copied into AnswerJson's by-value parameter, so a concurrent setter
    // cannot change it halfway.
    std::lock_guard lock(answersMutex);
    return AnswerJson(path == "/announcement/get" ? settings.announcement : settings.serverAddress);
  }
  if (!readOnly) return Reply::Text(405, "method not allowed\n");
  return AnswerFile(request);
}

Reply DevServer::Impl::AnswerVersion(const httplib::Request& request) {
  if (request.method != "POST") return Reply::Text(405, "POST a form with app_version and channel\n");
  // Only the presence of the fields matters; their values do not influence the answer.
  for (const char* field : {"app_version", "channel"}) {
    if (!request.has_param(field)) return Reply::Text(400, std::string("missing form field ") + field + "\n");
  }
  std::lock_guard lock(answersMutex);
  return AnswerJson(settings.version.is_null() ? DevServerSettings::DefaultVersionAnswer() : settings.version);
}

// Works on its own copy, so the stored answer keeps its placeholder and follows the port of a
// later start.
Reply DevServer::Impl::AnswerJson(json answer) const {
  ReplacePlaceholder(answer, BaseUrl());
  return Reply::Text(200, answer.dump(), kJsonType);
}

Reply DevServer::Impl::AnswerFile(const httplib::Request& request) const {
  const auto lookup = content.Resolve(request.path);
  if (lookup.outcome == ContentFolder::Outcome::Forbidden) return Reply::Text(403, "forbidden\n");
  if (lookup.outcome == ContentFolder::Outcome::NotFound) return Reply::Text(404, "not found\n");

  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(lookup.file, ec);
  // The file can vanish between the lookup and this call; that counts as not found.
  if (ec) return Reply::Text(404, "not found\n");

  Reply reply;
  reply.file = lookup.file;
  reply.contentType = ContentTypeOf(lookup.file);
  reply.headers.emplace_back("Accept-Ranges", "bytes");
  const ByteRange range = ByteRange::Parse(request.get_header_value("Range"), size);
  switch (range.kind) {
    case ByteRange::Kind::Whole:
      reply.fileLength = size;
      break;
    case ByteRange::Kind::Partial:
      reply.status = 206;
      reply.fileOffset = range.first;
      reply.fileLength = range.Length();
      // For a 1000-byte file with first 0 and last 99 this reads "bytes 0-99/1000".
      reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                      std::to_string(range.last) + "/" + std::to_string(size));
      break;
    case ByteRange::Kind::Unsatisfiable:
      // Replaces the whole reply, which also drops the file and the Accept-Ranges header set
      // above.
      reply = Reply::Text(416, "");
      reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      break;
  }
  return reply;
}

// Picks the cheapest way to send: a plain copy for complete, unthrottled text, a content provider
// for files and for anything cut or slowed down.
void DevServer::Impl::Write(const httplib::Request& request, const Reply& reply, httplib::Response& response,
                            RequestRecord& record) const {
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);

  const std::uint64_t length = reply.Length();
  // A drop point beyond the end is capped to the length and so has no effect.
  const std::uint64_t limit = std::min(length, reply.dropAfterBytes.value_or(length));
  record.status = reply.status;
  // The number of bytes planned, since the request is logged before httplib sends the body.
  record.bytes = request.method == "HEAD" ? 0 : limit;

  if (length == 0) {
    response.set_content("", reply.contentType);
  } else if (!reply.file && limit == length && reply.bytesPerSecond == 0) {
    response.set_content(reply.body, reply.contentType);
  } else {
    // Announces the full length even when fewer bytes follow, so that the client can tell the body
    // was cut off.
    response.set_content_provider(length, reply.contentType, MakeProvider(reply, limit));
  }
}

// Counts the arrival as well as recording it, because Route() did not run for these requests.
void DevServer::Impl::RecordUnrouted(const httplib::Request& request, const httplib::Response& response) {
  log.CountArrival(request.path);
  RequestRecord record;
  record.method = request.method;
  record.path = request.path;
  record.target = request.target;
  record.range = request.get_header_value("Range");
  record.status = response.status;
  record.bytes = response.body.size();
  log.Record(std::move(record));
}

DevServer::DevServer(DevServerSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

// A std::thread destroyed while still joinable ends the program, so the listener must be joined
// first.
DevServer::~DevServer() { Stop(); }

bool DevServer::Start() { return impl_->Start(); }
void DevServer::Stop() { impl_->Stop(); }
bool DevServer::IsRunning() const { return impl_->running; }
const std::string& DevServer::LastError() const { return impl_->lastError; }
int DevServer::Port() const { return impl_->port; }
std::string DevServer::BaseUrl() const { return impl_->BaseUrl(); }
std::string DevServer::ContentUrl() const { return impl_->BaseUrl() + "/"; }

// Takes effect on a running server. The first matching rule with uses left wins, so this one ranks
// behind the rules already there.
void DevServer::AddFault(std::string path, Fault fault) { impl_->faults.Add(std::move(path), std::move(fault)); }
void DevServer::ClearFaults() { impl_->faults.Clear(); }

void DevServer::SetVersionAnswer(nlohmann::json answer) {
  std::lock_guard lock(impl_->answersMutex);
  // A null answer brings the default version answer back.
  impl_->settings.version = std::move(answer);
}

void DevServer::SetAnnouncement(nlohmann::json answer) {
  std::lock_guard lock(impl_->answersMutex);
  impl_->settings.announcement = std::move(answer);
}

void DevServer::SetServerAddress(nlohmann::json answer) {
  std::lock_guard lock(impl_->answersMutex);
  impl_->settings.serverAddress = std::move(answer);
}

// Can exceed the number of records in Requests() while requests are still delayed.
std::size_t DevServer::RequestCount(std::string_view path) const { return impl_->log.Arrivals(path); }
std::size_t DevServer::TotalRequestCount() const { return impl_->log.TotalArrivals(); }
std::vector<RequestRecord> DevServer::Requests() const { return impl_->log.Records(); }
void DevServer::ClearRequests() { impl_->log.Clear(); }
void DevServer::SetAccessLog(RequestLog::Observer observer) { impl_->log.SetObserver(std::move(observer)); }

// A ranged request gives, for example, "GET /a.txt 206 100 range=bytes=0-99".
std::string DevServer::FormatAccessLine(const RequestRecord& record) {
  std::string line =
      record.method + " " + record.target + " " + std::to_string(record.status) + " " + std::to_string(record.bytes);
  if (!record.range.empty()) line += " range=" + record.range;
  if (!record.fault.empty()) line += " fault=" + record.fault;
  // Client-sent text must not put control sequences on the operator's terminal.
  std::replace_if(
      line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, '?');
  return line;
}

}  // namespace devserver
