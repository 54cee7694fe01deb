#pragma once
#include <filesystem>
#include <string>

namespace engine {

// What the app knows about itself: its version and the folders it may use. Every folder the app
// writes lies under the data root; the app package is read-only.
struct AppInfo {
  std::string version = "1.0.0";
  bool isMobilePlatform = false;
  bool isWebPlayer = false;
  std::string platformFolder = "Android";    // folder name of this platform's content on the server
  std::filesystem::path persistentDataPath;  // survives app updates
  std::filesystem::path temporaryCachePath;  // may be cleared by the system
  std::filesystem::path packagePath;         // the app package: scenes, localisation, built-in content
  std::filesystem::path dataPath;            // the application's own data folder

  // Lays the writable folders out under one root: persistent/, cache/, appdata/.
  static AppInfo UnderDataRoot(const std::filesystem::path& root, const std::filesystem::path& package,
                               std::string version);
};

}  // namespace engine
