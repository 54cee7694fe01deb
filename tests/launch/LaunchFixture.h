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
#include "support/TempFolder.h"

namespace testing_support {

// The app's launch scene from the assembled package, on a manual clock, with the data folder in a
// fresh temporary directory and the version manager in offline mode (no content server).
struct LaunchFixture : EngineFixture {
  TempFolder temp{"launch"};
  std::filesystem::path dataDir = temp.path();
  std::unique_ptr<versioning::VersionManager> versions;
  std::vector<std::pair<engine::LogType, std::string>> records;

  explicit LaunchFixture(nlohmann::json settingsOverrides = nlohmann::json::object(), bool versionsOffline = true) {
    Vesper::Logger::ResetForNewProcess();
    engine->app() = engine::AppInfo::UnderDataRoot(dataDir, VESPER_PACKAGE_DIR, "1.2.3");
    engine->localisation().LoadFile(std::filesystem::path(VESPER_PACKAGE_DIR) / "Localisation/zh-CN.json");
    std::ifstream in(std::filesystem::path(VESPER_PACKAGE_DIR) / "settings.json");
    engine->settings() = nlohmann::json::parse(in);
    engine->settings().merge_patch(settingsOverrides);
    engine->log().Subscribe(
        [this](const std::string& m, const std::string&, engine::LogType t) { records.emplace_back(t, m); });
    versioning::VersionSettings vs;
    vs.packageDir = dataDir / "package-content";
    vs.downloadDir = dataDir / "persistent/DLC";
    vs.temporaryDir = dataDir / "cache";
    vs.offline = versionsOffline;
    vs.readManifestsOnWorker = false;  // frame-exact launch
    versions = std::make_unique<versioning::VersionManager>(vs);
    Vesper::RegisterLaunchComponents(engine->componentTypes());
  }
  ~LaunchFixture() {
    engine.reset();
    Vesper::Logger::ResetForNewProcess();
    versions.reset();
  }

  void LoadLaunchScene() {
    auto scene =
        engine->scenes().LoadScene(std::filesystem::path(VESPER_PACKAGE_DIR) / "Scenes/Launch.scene.json", false);
    if (!scene) throw std::runtime_error(scene.error());
  }
  Vesper::Main& main() { return *engine->scenes().FindComponent<Vesper::Main>(true); }
  Vesper::LoadingView& view() { return *Vesper::LoadingView::Instance; }

  bool Logged(engine::LogType type, const std::string& text) const {
    for (const auto& [t, m] : records)
      if (t == type && m == text) return true;
    return false;
  }
};

}  // namespace testing_support
