#include "launch/Logger.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "engine/core/Engine.h"
#include "launch/CrashRecord.h"

namespace Vesper {
namespace {
std::string FileSafe(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == ' ' || c == '/' || c == ':'; }, '_');
  return text;
}
}  // namespace

LogClock& Logger::clock() {
  static LogClock instance;
  return instance;
}

void Logger::ResetForNewProcess() {
  if (FileWriter) std::fclose(FileWriter);
  FileWriter = nullptr;
  fileClosed = false;
  filePath.reset();
  data_path.clear();
  CrashRecord::SetLogFile(-1);
  CrashRecord::ResetForTests();
}

void Logger::Init() { LogStart(); }

std::filesystem::path Logger::RootFolder() {
  const auto& app = engine::Engine::Current().app();
  return app.isMobilePlatform ? app.persistentDataPath : app.dataPath;
}

void Logger::LogStart() {
  if (FileWriter || fileClosed) return;
  if (data_path.empty()) data_path = RootFolder().string() + "/Vesper/";
  engine::log::Info("LogStart");
  std::error_code ec;
  std::filesystem::path root(data_path);
  if (!std::filesystem::exists(root, ec)) {
    engine::log::Info("Create StreamingAssets");
    std::filesystem::create_directories(root, ec);
  }
  std::filesystem::path folder = root / "Log";
  if (!ec && !std::filesystem::exists(folder, ec)) {
    engine::log::Info("Create StreamingAssets Log");
    std::filesystem::create_directories(folder, ec);
  }
  if (ec) {
    engine::log::Error("Logger: cannot create " + folder.string() + ": " + ec.message());
    return;
  }
  std::filesystem::path file = folder / (FileSafe(clock().Now()) + "_Log.txt");
  // Open without truncating; writing starts at the beginning, so a second run in the same second
  // writes over the first from the start.
  std::FILE* f = std::fopen(file.c_str(), "r+b");
  if (!f) f = std::fopen(file.c_str(), "w+b");
  if (!f) {
    engine::log::Error("Logger: cannot open " + file.string());
    return;
  }
  FileWriter = f;
  filePath = file;
  subscription_ = engine::Engine::Current().log().Subscribe(
      [this](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
        LogCallback(condition, stackTrace, type);
      });
  // A fatal signal ends this file with a last line; the record beside the logs says how the previous
  // run ended.
  CrashRecord::SetLogFile(fileno(f));
  if (auto previous = CrashRecord::Begin(root, static_cast<std::int64_t>(std::time(nullptr))); previous && !previous->ended)
    engine::log::Warning(CrashRecord::Describe(*previous));
}

bool Logger::ShouldWrite(engine::LogType type) const {
  int level = logFilter < 0 ? 2 : logFilter;
  switch (type) {
    case engine::LogType::Log:
      return level == 1;
    case engine::LogType::Warning:
      return level <= 2;
    case engine::LogType::Error:
    case engine::LogType::Exception:
      return true;
    case engine::LogType::Assert:
      return false;
  }
  return false;
}

void Logger::LogCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  if (logFilter == 0 || !FileWriter) return;
  if (ShouldWrite(type)) {
    std::string line =
        clock().Now() + " [" + std::string(engine::LogTypeName(type)) + "][" + stackTrace + "] : " + condition + "\n";
    std::fwrite(line.data(), 1, line.size(), FileWriter);
    std::fflush(FileWriter);
    return;
  }
  // Diagnostics for a record that was not written. Only at level 1, where they are written themselves:
  // at higher levels each of them would be another unwritten record, without end.
  if (logFilter != 1) return;
  engine::log::Info("Log content is null");
  engine::log::Info(condition);
  engine::log::Info(stackTrace);
  engine::log::Info(engine::LogTypeName(type));
  engine::log::Info(std::to_string(logFilter));
}

void Logger::OnDestroyed() {
  // Only the logger that opened the file closes it; another one going away leaves it running.
  if (!FileWriter || subscription_ == 0) return;
  CrashRecord::EndCleanly();
  CrashRecord::SetLogFile(-1);
  std::fclose(FileWriter);
  FileWriter = nullptr;
  fileClosed = true;  // a later Logger of this process neither reopens nor subscribes
  if (engine::Engine::HasCurrent()) engine::Engine::Current().log().Unsubscribe(subscription_);
}

}  // namespace Vesper
