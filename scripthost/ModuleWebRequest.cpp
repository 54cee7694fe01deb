/*
 * Gives module code GET and POST requests that are created, filled, sent once and then read.
 * Fields, headers and time-out wait in the wrapper's own members until Send builds the engine
 * request from them. ModuleWebRequests owns the wrappers and polls them before the frame: the
 * first poll that finds one done runs its callback, and later ones keep it for keepSeconds so that
 * the results stay readable. An aborted request counts as done, but its waiting callback is not
 * run and its body reads as empty.
 */
#include "scripthost/ModuleWebRequest.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "dotnet/HostCall.h"
#include "dotnet/ManagedError.h"
#include "dotnet/interop/ManagedCallError.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace scripthost {
namespace {

using dotnet::HostError;

bool StartsWith(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

void CheckAddress(const std::string& url, const ModuleWebSettings& settings) {
  if (StartsWith(url, "https://")) return;
  if (StartsWith(url, "http://")) {
    if (settings.allowHttp) return;
    throw HostError("Only https addresses are allowed (moduleWeb.allowHttp is off): " + url);
  }
  // Reached by other schemes and by addresses without one, such as "host/path".
  throw HostError("Not a web address: " + url);
}

}  // namespace

// A missing section, or a value of the wrong type, leaves the default in place instead of failing.
ModuleWebSettings ModuleWebSettings::From(const nlohmann::json& settings) {
  ModuleWebSettings out;
  auto web = settings.find("moduleWeb");
  if (web == settings.end() || !web->is_object()) return out;
  if (auto v = web->find("allowHttp"); v != web->end() && v->is_boolean()) out.allowHttp = v->get<bool>();
  // Whole numbers below 1 are raised, so 0 and -5 both give 1 second; 2.5 is not an integer and is
  // ignored.
  if (auto v = web->find("timeoutSeconds"); v != web->end() && v->is_number_integer())
    out.timeoutSeconds = std::max<long>(1, v->get<long>());
  // Here a negative number is ignored and the default stays, as it is not unsigned; 0 becomes 1.
  if (auto v = web->find("maxBodyBytes"); v != web->end() && v->is_number_unsigned())
    out.maxBodyBytes = std::max<std::uint64_t>(1, v->get<std::uint64_t>());
  return out;
}

ModuleWebRequest::ModuleWebRequest(bool post, std::string url, const ModuleWebSettings& settings)
    : EngineObject("WebRequest"),
      post_(post),
      url_(std::move(url)),
      settings_(settings),
      timeoutSeconds_(settings.timeoutSeconds) {}

ModuleWebRequest::~ModuleWebRequest() { MarkDestroyed(); }

ModuleWebRequest* ModuleWebRequest::Get(const std::string& url) {
  auto& requests = ModuleWebRequests::Current();
  // Checked before anything is created, so a refused address adds no request to the list.
  CheckAddress(url, requests.settings());
  return requests.Adopt(std::make_unique<ModuleWebRequest>(false, url, requests.settings()));
}

ModuleWebRequest* ModuleWebRequest::Post(const std::string& url) {
  auto& requests = ModuleWebRequests::Current();
  CheckAddress(url, requests.settings());
  return requests.Adopt(std::make_unique<ModuleWebRequest>(true, url, requests.settings()));
}

// Aborting also closes a request for changes, even one that was never sent, so it cannot be sent
// afterwards.
void ModuleWebRequest::RequireUnsent() const {
  if (request_.IsSent() || aborted_) throw HostError("The request has been sent already");
}

ModuleWebRequest* ModuleWebRequest::AddField(const std::string& name, const std::string& value) {
  RequireUnsent();
  if (!post_) throw HostError("Form fields belong to a POST request");
  form_.AddField(name, value);
  return this;
}

ModuleWebRequest* ModuleWebRequest::SetHeader(const std::string& name, const std::string& value) {
  RequireUnsent();
  // Header lines are split at the first colon and end at a line break. Either character in a name,
  // or a line break in a value, would change which headers are sent.
  if (name.empty() || name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
    throw HostError("Not a valid header: " + name);
  headers_.emplace_back(name, value);
  return this;
}

ModuleWebRequest* ModuleWebRequest::SetTimeout(std::int32_t seconds) {
  RequireUnsent();
  if (seconds < 1) throw HostError("The time-out must be at least 1 second");
  // The configured time-out is also the upper limit: with 30 in the settings, asking for 60 gives
  // 30 and asking for 10 gives 10.
  timeoutSeconds_ = std::min<long>(seconds, settings_.timeoutSeconds);
  return this;
}

// The limits, headers and callback are all in place before the request starts. `onDone` may be
// empty; the module then watches isDone itself.
ModuleWebRequest* ModuleWebRequest::Send(std::function<void()> onDone) {
  RequireUnsent();
  request_ = post_ ? engine::WebRequest::Post(url_, form_) : engine::WebRequest::Get(url_);
  for (const auto& [name, value] : headers_) request_.SetHeader(name, value);
  request_.SetTimeout(std::chrono::seconds(timeoutSeconds_));
  request_.SetMaxBodySize(settings_.maxBodyBytes);
  onDone_ = std::move(onDone);
  request_.Send();
  return this;
}

// The flag makes a second call do nothing, and the result getters test it so that they no longer
// read the disposed request.
void ModuleWebRequest::Abort() {
  if (aborted_) return;
  aborted_ = true;
  request_.Dispose();
}

bool ModuleWebRequest::isDone() const { return aborted_ || (request_.IsSent() && request_.IsDone()); }
std::int32_t ModuleWebRequest::responseCode() const { return isDone() && !aborted_ ? static_cast<std::int32_t>(request_.StatusCode()) : 0; }
std::string ModuleWebRequest::error() const {
  if (aborted_) return "aborted";
  return isDone() ? request_.ErrorText() : std::string();
}
std::string ModuleWebRequest::text() const { return isDone() && !aborted_ ? request_.BodyText() : std::string(); }
// Does not wait for the end, unlike the other results, so it can serve as progress while the body
// arrives.
std::int64_t ModuleWebRequest::downloadedBytes() const {
  return request_.IsSent() && !aborted_ ? static_cast<std::int64_t>(request_.ReceivedBytes()) : 0;
}
std::string ModuleWebRequest::GetResponseHeader(const std::string& name) const {
  return isDone() && !aborted_ ? request_.ResponseHeader(name) : std::string();
}

// Returns true while the request is to be kept and false once it can be removed.
bool ModuleWebRequest::Poll(double now) {
  if (!isDone()) return true;
  // A negative time means "not seen done yet"; the first poll after completion sets it once, and
  // the keeping time counts from there.
  if (doneAt_ < 0) doneAt_ = now;
  if (!calledBack_) {
    // Set before the call, so the callback is not run a second time even if it throws.
    calledBack_ = true;
    if (onDone_ && !aborted_) {
      auto call = std::move(onDone_);
      try {
        call();
      } catch (const dotnet::ManagedCallError& e) {
        const dotnet::ManagedError error = dotnet::ManagedError::From(e.exception());
        engine::log::Exception(error.type + ": " + error.message, error.stackTrace);
      }
    }
  }
  // With keepSeconds at 10 and completion seen at 100, a poll at 109 keeps the request and one at
  // 110 lets it go.
  return now - doneAt_ < settings_.keepSeconds;
}

ModuleWebRequests::ModuleWebRequests(engine::Engine& engine)
    : engine_(engine),
      settings_(ModuleWebSettings::From(engine.settings())),
      frameHook_(engine.preFrameHooks().Subscribe([this] { Poll(); })) {}

ModuleWebRequests::~ModuleWebRequests() { engine_.preFrameHooks().Unsubscribe(frameHook_); }

ModuleWebRequests& ModuleWebRequests::Current() { return engine::Engine::Current().service<ModuleWebRequests>(); }

// The list is the owner; the returned pointer is valid until Dispose or Poll removes the request.
ModuleWebRequest* ModuleWebRequests::Adopt(std::unique_ptr<ModuleWebRequest> request) {
  requests_.push_back(std::move(request));
  return requests_.back().get();
}

void ModuleWebRequests::Dispose(ModuleWebRequest& request) {
  // Aborting first stops a running transfer. The erase then destroys the object, so the caller's
  // reference must not be used afterwards.
  request.Abort();
  std::erase_if(requests_, [&](const auto& r) { return r.get() == &request; });
}

// A callback may send new requests: poll the ones there are now, by reference.
void ModuleWebRequests::Poll() {
  const double now = engine_.time().unscaledTime();
  std::vector<engine::ObjectRef<ModuleWebRequest>> current;
  for (const auto& r : requests_) current.emplace_back(r.get());
  std::vector<ModuleWebRequest*> retire;
  // A callback may dispose of a request later in this list; its reference then tests false and it
  // is skipped. Removal waits until the loop has ended.
  for (const auto& request : current)
    if (request && !request->Poll(now)) retire.push_back(request.get());
  std::erase_if(requests_, [&](const auto& r) { return std::find(retire.begin(), retire.end(), r.get()) != retire.end(); });
}

}  // namespace scripthost
