#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LogType.h"

namespace engine {

// The engine's log: every record goes to the default handler (stderr unless replaced) and to every
// subscriber of the log-message event, in subscription order, on the calling thread.
class EngineLog {
 public:
  using Listener = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
  using Handler = Listener;

  EngineLog();
  void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  int Subscribe(Listener listener);
  void Unsubscribe(int id);
  // Replaces where records go besides the subscribers; an empty handler drops them.
  void SetDefaultHandler(Handler handler) { defaultHandler_ = std::move(handler); }
  const Handler& defaultHandler() const { return defaultHandler_; }
  static Handler StderrHandler();

 private:
  struct Subscription {
    int id;
    Listener listener;
  };
  Handler defaultHandler_;
  std::vector<Subscription> subscriptions_;
  int nextId_ = 1;
  int depth_ = 0;
};

// Shorthands that write to the current engine's log (or stderr when no engine runs).
namespace log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Exception(std::string_view message, std::string_view stackTrace = {});
void Assert(bool condition, std::string_view message);
}  // namespace log

}  // namespace engine
