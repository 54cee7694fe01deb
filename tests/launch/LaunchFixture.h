#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "launch/LaunchComponents.h"
#include "launch/LoadingView.h"
#include "launch/Logger.h"
#include "launch/Main.h"
#include "versioning/manager/VersionManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace testing_support {

// The app's launch scene from the assembled package, on a manual clock, with the data folder in a
// fresh temporary directory and the version manager in offline mode (no content server).
struct LaunchFixture : EngineFixture {
  TempFolder temp{"launch"};
  std::filesystem::path dataDir = temp.path();
  std::unique_ptr<versioning::VersionManager> versions;
  LogCapture log;

  explicit LaunchFixture(nlohmann::json settingsOverrides = nlohmann::json::object(), bool versionsOffline = true) {
    Vesper::Logger::ResetForNewProcess();
    engine->app() = engine::AppInfo::UnderDataRoot(dataDir, VESPER_PACKAGE_DIR, "1.2.3");
    engine->localisation().LoadFile(std::filesystem::path(VESPER_PACKAGE_DIR) / "Localisation/zh-CN.json");
    std::ifstream in(std::filesystem::path(VESPER_PACKAGE_DIR) / "settings.json");
    engine->settings() = nlohmann::json::parse(in);
    engine->settings().merge_patch(settingsOverrides);
    log.Attach(*engine);
    versions = std::make_unique<versioning::VersionManager>(VersionSettingsOver(dataDir / "package-content", versionsOffline));
    Vesper::RegisterLaunchComponents(engine->componentTypes());
  }
  ~LaunchFixture() {
    engine.reset();
    Vesper::Logger::ResetForNewProcess();
    versions.reset();
  }

  // The version manager's folders under the data folder, with the package's content in `packageDir`.
  versioning::VersionSettings VersionSettingsOver(const std::filesystem::path& packageDir, bool offline) const {
    versioning::VersionSettings vs;
    vs.packageDir = packageDir;
    vs.downloadDir = dataDir / "persistent/DLC";
    vs.temporaryDir = dataDir / "cache";
    vs.offline = offline;
    vs.readManifestsOnWorker = false;  // frame-exact launch
    return vs;
  }
  // An offline version manager over the packed content in `packageDir` instead, its local version
  // data read; then the launch scene.
  void LaunchOfflineOn(const std::filesystem::path& packageDir) {
    versions.reset();
    versions = std::make_unique<versioning::VersionManager>(VersionSettingsOver(packageDir, true));
    if (!versions->LoadLocalVersionData().ok()) throw std::runtime_error("no local version data");
    LoadLaunchScene();
  }

  void LoadLaunchScene() {
    auto scene =
        engine->scenes().LoadScene(std::filesystem::path(VESPER_PACKAGE_DIR) / "Scenes/Launch.scene.json", false);
    if (!scene) throw std::runtime_error(scene.error());
  }
  Vesper::Main& main() { return *engine->scenes().FindComponent<Vesper::Main>(true); }
  Vesper::LoadingView& view() { return *Vesper::LoadingView::Instance; }

  bool Logged(engine::LogType type, const std::string& text) const { return log.Logged(type, text); }
};

}  // namespace testing_support
