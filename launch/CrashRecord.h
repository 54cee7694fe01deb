#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Vesper {

// What a run leaves behind about how it ended, so that the next start can say so. The record is a
// small file beside the logs ("LastRun.txt"), rewritten at each step of the launch; a fatal signal
// completes it (and writes a last line with the signal and a native backtrace to the log file) from
// the signal handler, with async-signal-safe calls only.
class CrashRecord {
 public:
  enum class Phase { Launch, Module, Game };

  struct PreviousRun {
    std::int64_t started = 0;  // seconds since the epoch
    Phase phase = Phase::Launch;
    std::int64_t contentVersion = 0;  // the content version the module came from (0: unknown)
    bool ended = false;               // ended cleanly
    int signal = 0;                   // the fatal signal, 0 when none was caught
    std::int64_t crashedAt = 0;       // seconds since the epoch, when `signal` is set
    int moduleCrashes = 0;            // crashes in a row between the module's load and the game's start
  };

  // Installs the handlers of the fatal signals. Called before the .NET runtime and the JVM start: they
  // put their own handlers in front and hand on the faults that are not theirs. Once per process.
  static void InstallSignalHandlers();
  // Where the last line goes: the run's open log file (-1: none).
  static void SetLogFile(int fd);
  // Appends `text` to that log file in one write, from any thread (the watchdog's reports).
  static void WriteToLog(const std::string& text);

  // Reads the record of the previous run in `folder` and starts this run's record there.
  static std::optional<PreviousRun> Begin(const std::filesystem::path& folder, std::int64_t now);
  // The launch reached `phase`; `contentVersion` is the running content version.
  static void Enter(Phase phase, std::int64_t contentVersion);
  // The run ends normally.
  static void EndCleanly();

  // Crashes in a row between the module's load and the game's start, counting the previous run's.
  static int ModuleCrashesInARow() { return moduleCrashesInARow_; }
  // The content version the last of those crashes ran.
  static std::int64_t CrashedContentVersion() { return crashedVersion_; }

  static std::string Describe(const PreviousRun& run);
  static std::string SignalName(int signal);
  // Parses a record's text (tests).
  static std::optional<PreviousRun> Parse(const std::string& text);
  // Forgets this process's record (tests).
  static void ResetForTests();

 private:
  static void Write();

  static inline std::filesystem::path path_;
  static inline Phase phase_ = Phase::Launch;
  static inline std::int64_t started_ = 0;
  static inline std::int64_t version_ = 0;
  static inline int moduleCrashesInARow_ = 0;
  static inline std::int64_t crashedVersion_ = 0;
};

}  // namespace Vesper
