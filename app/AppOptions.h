#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Expected.h"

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
  std::filesystem::path screenshot;  // written after the last frame
  std::string scene;                 // a scene of the package instead of the launch scene
  int width = 0, height = 0;         // --size WxH: the screen (headless) or the window, in pixels
  std::filesystem::path inputScript;  // --input: timed input events (app/README.md)
  struct Shot {
    long long frame;
    std::filesystem::path file;
  };
  std::vector<Shot> screenshotsAt;  // --screenshot-at FRAME:FILE, in frame order
  bool fast = false;                // fixed frame time, no waiting between frames (implies headless)
  int frameRate = 0;                // --frame-rate N: frames a second instead of the game's rate (0: the game's)
  bool help = false;
};

// Parses argv; a bad command line is a failure carrying the reason.
engine::Expected<AppOptions> ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage();
// Where the app writes when --data-dir is not given: $XDG_DATA_HOME/vesper, else ~/.local/share/vesper,
// else ./vesper-data.
std::filesystem::path DefaultDataDir();

}  // namespace vesper_app
