#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesper_app {

// The command line of the app.
struct AppOptions {
  bool headless = false;
  std::optional<long long> frames;
  std::string untilState;  // stop once the launch state machine is in this state (a name of Main::State)
  std::filesystem::path dataDir;
  std::filesystem::path packageDir;
  std::filesystem::path configFile;
  bool offline = false;
  std::string serverUrl;
  std::optional<bool> answer;  // --answer confirm|cancel
  bool help = false;
};

// Parses argv; on a bad command line returns nothing and puts the reason in `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
std::string AppUsage();

}  // namespace vesper_app
