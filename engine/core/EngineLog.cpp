/*
 * Delivers each record to the default handler first and then to the subscribers. The free
 * functions in the log namespace find the current engine's log, or write straight to stderr when
 * no engine runs.
 */
#include "engine/core/EngineLog.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"

namespace engine {
namespace {
// A listener that logs from inside its own callback must not recurse without end.
constexpr int kMaxNesting = 8;
}  // namespace

EngineLog::EngineLog() : defaultHandler_(StderrHandler()) {}

EngineLog::Handler EngineLog::StderrHandler() {
  return [](const std::string& message, const std::string&, LogType type) {
    // The type name is printed with an explicit length, so it needs no terminating null.
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                 message.c_str());
  };
}

void EngineLog::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  // Eight nested writes are let through; a record logged from inside the eighth is dropped.
  if (depth_ >= kMaxNesting) return;
  ++depth_;
  std::string msg(message), trace(stackTrace);
  if (defaultHandler_) defaultHandler_(msg, trace, type);
  // Index loop: a listener may subscribe or unsubscribe while being called.
  for (size_t i = 0; i < subscriptions_.size(); ++i) {
    // Copied before the call, since a listener that changes the subscriptions could move or
    // destroy the stored function while it runs.
    Listener listener = subscriptions_[i].listener;
    listener(msg, trace, type);
  }
  --depth_;
}

int EngineLog::Subscribe(Listener listener) {
  // Ids count up from 1 and are not reused, so unsubscribing twice with the same id removes
  // nothing more.
  subscriptions_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void EngineLog::Unsubscribe(int id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

namespace log {
namespace {
void WriteRecord(LogType type, std::string_view message, std::string_view trace = {}) {
  if (Engine::HasCurrent())
    Engine::Current().log().Write(type, message, trace);
  else
    EngineLog::StderrHandler()(std::string(message), std::string(trace), type);
}
}  // namespace
void Info(std::string_view message) { WriteRecord(LogType::Log, message); }
void Warning(std::string_view message) { WriteRecord(LogType::Warning, message); }
void Error(std::string_view message) { WriteRecord(LogType::Error, message); }
void Exception(std::string_view message, std::string_view stackTrace) {
  WriteRecord(LogType::Exception, message, stackTrace);
}
// A failed condition is only logged; execution continues.
void Assert(bool condition, std::string_view message) {
  if (!condition) WriteRecord(LogType::Assert, message);
}
}  // namespace log

}  // namespace engine
