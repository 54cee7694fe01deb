/*
 * Wraps a log's default handler so that exception records carry the managed stack. LogException
 * publishes the stack through a thread-local pointer while it logs, and the wrapper reads it
 * there.
 */
#include "dotnet/ScriptLogHandler.h"

#include <string>

namespace dotnet {
namespace {
// The managed stack of the exception record being written on this thread.
thread_local const std::string* reportedStack = nullptr;

struct Wrapper {
  engine::EngineLog::Handler previous;
  void operator()(const std::string& message, const std::string& stackTrace, engine::LogType type) const {
    if (!previous) return;
    // A trace that already begins with the managed stack is passed on unchanged, so the stack does
    // not appear twice.
    bool prepend = type == engine::LogType::Exception && reportedStack && !reportedStack->empty() &&
                   stackTrace.rfind(*reportedStack, 0) != 0;
    if (prepend)
      previous(message, stackTrace.empty() ? *reportedStack : *reportedStack + "\n" + stackTrace, type);
    else
      previous(message, stackTrace, type);
  }
};
}  // namespace

void ScriptLogHandler::Install(engine::EngineLog& log) {
  engine::EngineLog::Handler previous = log.defaultHandler();
  // A second wrapper around the first would only add another layer.
  if (previous.target<Wrapper>()) return;  // already ours
  Wrapper wrapper;
  wrapper.previous = std::move(previous);
  log.SetDefaultHandler(engine::EngineLog::Handler(std::move(wrapper)));
}

void ScriptLogHandler::LogException(const ManagedError& error) {
  reportedStack = &error.stackTrace;
  engine::log::Exception(error.type.empty() ? error.message : error.type + ": " + error.message, error.stackTrace);
  // The pointer refers to the caller's error, so it must not outlive this call.
  reportedStack = nullptr;
}

}  // namespace dotnet
