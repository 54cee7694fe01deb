/*
 * Combines a reason, app-supplied extras and a bounded log into a text report, printed to standard
 * error and, when a folder is set, saved to a numbered file. An uncaught exception takes the same
 * WriteReport path as a direct call.
 */
#include "sdk/CrashReporter.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <utility>

namespace sdk {
namespace {

std::terminate_handler previousTerminate = nullptr;

std::string DescribeCurrentException() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "std::terminate called without an active exception";
  try {
    // Rethrowing is the way to get from an exception_ptr back to the exception's type and text.
    std::rethrow_exception(current);
  } catch (const std::exception& error) {
    return std::string("uncaught exception: ") + error.what();
  } catch (...) {
    return "uncaught exception of unknown type";
  }
}

}  // namespace

std::string_view CrashLogLevelName(CrashLogLevel level) {
  switch (level) {
    case CrashLogLevel::Verbose:
      return "Verbose";
    case CrashLogLevel::Debug:
      return "Debug";
    case CrashLogLevel::Info:
      return "Info";
    case CrashLogLevel::Warning:
      return "Warning";
    case CrashLogLevel::Error:
      return "Error";
  }
  return "Info";
}

std::string CrashReport::ToText() const {
  std::string text = "reason: " + reason + "\n";
  for (const auto& [key, value] : extras) text += "extra " + key + ": " + value + "\n";
  for (const CrashLogRecord& record : log)
    text += std::string(CrashLogLevelName(record.level)) + ": " + record.message + "\n";
  return text;
}

CrashReporter& CrashReporter::Shared() {
  static CrashReporter reporter;
  return reporter;
}

void CrashReporter::RegisterExtrasHandler(ExtrasHandler handler) { extrasHandler_ = std::move(handler); }

void CrashReporter::SetDebugMode(bool on) { debugMode_ = on; }

void CrashReporter::SetReportFolder(std::optional<std::filesystem::path> folder) { reportFolder_ = std::move(folder); }

void CrashReporter::EnableUncaughtExceptionHandler() {
  // A second install would store OnTerminate as its own predecessor, and the hand-over would then
  // call itself without end.
  if (uncaughtHandlerEnabled_) return;
  uncaughtHandlerEnabled_ = true;
  previousTerminate = std::set_terminate(&CrashReporter::OnTerminate);
}

void CrashReporter::Log(CrashLogLevel level, std::string message) {
  // Printed before the message is moved into the log. The level names are string literals, so
  // data() is null-terminated as %s needs.
  if (debugMode_) std::fprintf(stderr, "[crash reporter %s] %s\n", CrashLogLevelName(level).data(), message.c_str());
  log_.push_back({level, std::move(message)});
  // Each call adds one record, so dropping one is enough to hold the log at 200.
  if (log_.size() > kLogCapacity) log_.pop_front();
}

CrashReport CrashReporter::BuildReport(std::string reason) {
  CrashReport report{std::move(reason), {}, {}};
  if (extrasHandler_) {
    try {
      report.extras = extrasHandler_();
    } catch (const std::exception& error) {
      Log(CrashLogLevel::Error, std::string("extras handler failed: ") + error.what());
    }
  }
  // Copied after the handler has run, so records it wrote, or the failure logged above, are in the
  // report.
  report.log = log_;
  return report;
}

std::optional<std::filesystem::path> CrashReporter::WriteReport(std::string reason) {
  const std::string text = BuildReport(std::move(reason)).ToText();
  std::fprintf(stderr, "crash report\n%s", text.c_str());
  if (!reportFolder_) return std::nullopt;
  // A failure here is not reported by itself; if the file then can't be opened, the result is no
  // path.
  std::error_code ignored;
  std::filesystem::create_directories(*reportFolder_, ignored);
  const std::filesystem::path file = *reportFolder_ / ("crash-" + std::to_string(++reportsWritten_) + ".txt");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) return std::nullopt;
  return file;
}

void CrashReporter::Reset() {
  // Without this check, resetting a reporter that was never enabled would replace the process's
  // own handler with null.
  if (uncaughtHandlerEnabled_) std::set_terminate(previousTerminate);
  uncaughtHandlerEnabled_ = false;
  extrasHandler_ = nullptr;
  debugMode_ = false;
  reportFolder_.reset();
  log_.clear();
}

void CrashReporter::OnTerminate() {
  Shared().WriteReport(DescribeCurrentException());
  if (previousTerminate != nullptr) previousTerminate();
  // A terminate handler must not return, so the process ends here if the earlier one returns or
  // there was none.
  std::abort();
}

}  // namespace sdk
