#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace testing_support {

// Keeps every record written to an engine's log from its creation on. The records live as long as
// the engine's subscription does, so the capture may go before or after the engine.
class LogCapture {
 public:
  struct Record {
    engine::LogType type;
    std::string message;
    std::string stackTrace;
  };

  explicit LogCapture(engine::Engine& engine) : records_(std::make_shared<std::vector<Record>>()) {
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

 private:
  std::shared_ptr<std::vector<Record>> records_;
};

}  // namespace testing_support
