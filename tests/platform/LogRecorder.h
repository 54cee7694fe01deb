/*
 * Collects an engine's log records through a subscription made in the constructor and hands them
 * back by type.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace platform_tests {

// Keeps every record written to an engine's log.
struct LogRecorder {
  struct Record {
    engine::LogType type;
    std::string message;
  };

  // The callback holds this object's address, so the recorder must stay where it was built while
  // the engine can still log.
  explicit LogRecorder(engine::Engine& engine) {
    engine.log().Subscribe([this](const std::string& message, const std::string&, engine::LogType type) {
      records.push_back({type, message});
    });
  }

  std::vector<Record> OfType(engine::LogType type) const {
    std::vector<Record> found;
    for (const Record& record : records)
      if (record.type == type) found.push_back(record);
    return found;
  }

  std::vector<Record> records;
};

}  // namespace platform_tests
