#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/FloatText.h"
#include "engine/core/LogType.h"
#include "common/ComponentSingleton.h"
#include "launch/LogClock.h"

namespace Vesper {

// Copies every engine log record of the run into one text file (app data + "/Vesper/Log/"), one line per
// record, flushed at once, so that testers can pull a complete log from a device.
class Logger : public ComponentSingleton<Logger> {
 public:
  static constexpr std::string_view kObjectName = "Logger";

  // Information messages passed here are discarded.
  template <class... Msgs>
  static void Log(const Msgs&...) {}
  template <class... Msgs>
  static void LogWarning(const Msgs&... msgs) {
    engine::log::Warning(GetMsgs(msgs...));
  }
  template <class... Msgs>
  static void LogError(const Msgs&... msgs) {
    engine::log::Error(GetMsgs(msgs...));
  }
  // The log root folder, ending in a slash; empty until the first LogStart().
  static const std::string& DataPath() { return data_path; }

  void LogStart();

  // Level threshold: 0 none; 1 information and up (not assertions); 2 (or negative) warnings and up;
  // 3 or more errors and exceptions.
  int logFilter = 1;

  // Where the dates of the file name and lines come from (wall clock and culture).
  static LogClock& clock();
  // The open log file of this process, if any (tests).
  static std::optional<std::filesystem::path> FilePath() { return filePath; }
  // Forgets the process-wide file state, as in a new process (tests).
  static void ResetForNewProcess();

 protected:
  void Init() override;
  void OnDestroyed() override;

 private:
  template <class... Msgs>
  static std::string GetMsgs(const Msgs&... msgs) {
    std::ostringstream out;
    (AppendText(out, msgs), ...);
    return out.str();
  }
  // Each element in the module runtime's own text form, so that shell and module lines read alike.
  template <class M>
  static void AppendText(std::ostringstream& out, const M& m) {
    if constexpr (std::is_array_v<M>)
      out << m;
    else if constexpr (std::is_same_v<M, bool>)
      out << (m ? "True" : "False");
    else if constexpr (std::is_same_v<M, float>)
      out << engine::FloatText(m);
    else if constexpr (std::is_same_v<M, double>)
      out << engine::DoubleText(m);
    else if constexpr (std::is_same_v<M, signed char> || std::is_same_v<M, unsigned char>)
      out << static_cast<int>(m);  // bytes are numbers there, not characters
    else if constexpr (std::is_pointer_v<M> && !std::is_convertible_v<M, const char*>)
      out << (m ? "" : "null");
    else if constexpr (std::is_convertible_v<M, const char*>)
      out << (m ? static_cast<const char*>(m) : "null");
    else
      out << m;
  }
  static std::filesystem::path RootFolder();
  void LogCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  bool ShouldWrite(engine::LogType type) const;

  // Process-wide: one file per process.
  static inline std::FILE* FileWriter = nullptr;
  static inline bool fileClosed = false;
  static inline std::optional<std::filesystem::path> filePath;
  static inline std::string data_path;
  int subscription_ = 0;
};

}  // namespace Vesper
