#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace testing_support {

// Keeps every record written to an engine's log from its creation (or Attach) on. The records live
// as long as the engine's subscription does, so the capture may go before or after the engine.
class LogCapture {
 public:
  struct Record {
    engine::LogType type;
    std::string message;
    std::string stackTrace;
  };

  // Captures nothing until attached (a fixture whose engine is made later).
  LogCapture() : records_(std::make_shared<std::vector<Record>>()) {}
  explicit LogCapture(engine::Engine& engine) : LogCapture() { Attach(engine); }

  void Attach(engine::Engine& engine) {
    engine.log().Subscribe([records = records_](const std::string& message, const std::string& stack,
                                                engine::LogType type) { records->push_back({type, message, stack}); });
  }

  const std::vector<Record>& records() const { return *records_; }
  void Clear() { records_->clear(); }

  std::vector<Record> OfType(engine::LogType type) const {
    std::vector<Record> found;
    std::copy_if(records_->begin(), records_->end(), std::back_inserter(found),
                 [type](const Record& record) { return record.type == type; });
    return found;
  }
  // The messages of errors and exceptions, in order.
  std::vector<std::string> Errors() const {
    std::vector<std::string> found;
    for (const Record& record : *records_)
      if (record.type == engine::LogType::Error || record.type == engine::LogType::Exception)
        found.push_back(record.message);
    return found;
  }
  // Every record's message, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const Record& record : *records_) messages.push_back(record.message);
    return messages;
  }
  // Every record as "Type: message", in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const Record& record : *records_)
      lines.push_back(std::string(engine::LogTypeName(record.type)) + ": " + record.message);
    return lines;
  }
  bool Contains(std::string_view text) const {
    return std::any_of(records_->begin(), records_->end(),
                       [text](const Record& record) { return record.message.find(text) != std::string::npos; });
  }
  // A record of `type` whose message is `message`.
  bool Logged(engine::LogType type, std::string_view message) const {
    return std::any_of(records_->begin(), records_->end(),
                       [&](const Record& record) { return record.type == type && record.message == message; });
  }
  // A record of `type` whose message (or, with `inStack`, its stack trace) holds `part`.
  bool LoggedContaining(engine::LogType type, std::string_view part, bool inStack = false) const {
    return std::any_of(records_->begin(), records_->end(), [&](const Record& record) {
      return record.type == type && (record.message.find(part) != std::string::npos ||
                                     (inStack && record.stackTrace.find(part) != std::string::npos));
    });
  }
  // How many records read `line` as "Type: message" (see Lines), or hold `part` in that form.
  std::size_t CountLines(std::string_view line) const {
    const auto lines = Lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
  std::size_t CountLinesContaining(std::string_view part) const {
    const auto lines = Lines();
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [part](const std::string& line) { return line.find(part) != std::string::npos; }));
  }

 private:
  std::shared_ptr<std::vector<Record>> records_;
};

}  // namespace testing_support
