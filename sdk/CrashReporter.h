#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// Severities of the crash reporter's own log, lowest first.
enum class CrashLogLevel { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

std::string_view CrashLogLevelName(CrashLogLevel level);

struct CrashLogRecord {
  CrashLogLevel level;
  std::string message;
};

// What a report holds: why it was made, the app's extra data and the reporter's recent log.
struct CrashReport {
  std::string reason;
  std::map<std::string, std::string> extras;
  std::deque<CrashLogRecord> log;

  // Plain text, one "key: value" or log line per line.
  std::string ToText() const;
};

// The crash reporter: collects the app's extra data through a registered handler, keeps a short log
// of its own, and, once enabled, writes a report when an exception escapes to std::terminate.
// One per process (a terminate handler is process-wide), reached through Shared().
class CrashReporter {
 public:
  using ExtrasHandler = std::function<std::map<std::string, std::string>()>;

  static constexpr std::size_t kLogCapacity = 200;

  static CrashReporter& Shared();

  // The handler that supplies extra data for each report (replaces an earlier one; empty: none).
  void RegisterExtrasHandler(ExtrasHandler handler);
  // Debug mode echoes the reporter's log records to standard error as they are written.
  void SetDebugMode(bool on);
  bool debugMode() const { return debugMode_; }
  // Where reports are written ("crash-<n>.txt"); unset: standard error only.
  void SetReportFolder(std::optional<std::filesystem::path> folder);

  // Installs the terminate handler that reports an uncaught exception and then hands on to the
  // handler installed before it. Idempotent.
  void EnableUncaughtExceptionHandler();
  bool uncaughtExceptionHandlerEnabled() const { return uncaughtHandlerEnabled_; }

  void Log(CrashLogLevel level, std::string message);
  const std::deque<CrashLogRecord>& log() const { return log_; }

  // A report made now; the extras handler runs inside (and may write to the log). A handler that
  // throws gives a report without extras rather than no report.
  CrashReport BuildReport(std::string reason);
  // Builds a report and writes it to the report folder (if any) and to standard error; returns the file.
  std::optional<std::filesystem::path> WriteReport(std::string reason);

  // Back to the state of a fresh process, the terminate handler uninstalled (tests).
  void Reset();

 private:
  CrashReporter() = default;
  static void OnTerminate();

  ExtrasHandler extrasHandler_;
  bool debugMode_ = false;
  bool uncaughtHandlerEnabled_ = false;
  std::optional<std::filesystem::path> reportFolder_;
  std::deque<CrashLogRecord> log_;
  int reportsWritten_ = 0;
};

}  // namespace sdk
