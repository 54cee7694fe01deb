#pragma once

// An engine on a manual clock with a version manager whose app package holds content v1, and
// a development server on 127.0.0.1 that can serve content v2. Downloads run on real threads,
// so the helpers step frames until a condition holds (or a real-time limit passes).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "resources/DownloadFilesHandler.h"
#include "resources/IUpdater.h"
#include "resources/Updater.h"
#include "tools/devserver/DevServer.h"
#include "versioning/PackedContent.h"
#include "versioning/manager/VersionManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace testing_support {

struct RecordingListener : IUpdater {
  std::vector<std::string> messages;
  std::vector<float> progress;
  int others = 0;
  void OnStart() override { ++others; }
  void OnMessage(const std::string& msg) override { messages.push_back(msg); }
  void OnProgress(float value) override { progress.push_back(value); }
  void OnVersion(const std::string&) override { ++others; }
  void OnClear() override { ++others; }
};

class UpdateFixture : public EngineFixture {
 public:
  testing_support::TempFolder temp{"update"};
  const std::filesystem::path dir = temp.path();
  std::unique_ptr<devserver::DevServer> server;
  std::unique_ptr<versioning::VersionManager> versions;
  testing_support::LogCapture log;  // every engine log record from Prepare on
  RecordingListener listener;
  Updater* updater = nullptr;

  void Prepare() {
    std::filesystem::create_directories(dir / "server");
    log.Attach(*engine);
  }
  void CleanUp() {
    engine.reset();  // components first: they use the manager while they shut down
    versions.reset();
    if (server) server->Stop();
  }

  void StartServer() {
    server = std::make_unique<devserver::DevServer>(devserver::DevServerSettings{.contentDir = dir / "server"});
    ASSERT_TRUE(server->Start()) << server->LastError();
  }

  versioning::VersionSettings Settings() const {
    versioning::VersionSettings settings;
    settings.packageDir = dir / "package" / "Android";
    settings.downloadDir = dir / "persistent" / "DLC";
    settings.temporaryDir = dir / "cache";
    settings.allowUnsignedContent = true;  // most tests serve unsigned content; the signed chain has its own
    return settings;
  }
  void CreateVersions(versioning::VersionSettings settings) {
    versions = std::make_unique<versioning::VersionManager>(std::move(settings));
    DownloadFilesHandler::Install(*versions);
    if (server) versions->set_downloadURL(server->ContentUrl());
  }
  Updater& AddUpdater() {
    engine::SceneObject& object = scene().CreateObject("Updater");
    updater = &object.AddComponent<Updater>();
    updater->set_listener(&listener);
    return *updater;
  }

  bool RunUntil(const std::function<bool()>& condition, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }
  // The manager made by the test, or else the one the Updater made.
  versioning::VersionManager& Versions() { return versions ? *versions : versioning::VersionManager::Current(); }

  // Steps frames until a dialog is on show and returns it (null after the time limit).
  std::shared_ptr<versioning::Dialog> WaitForDialog(double seconds = 30) {
    std::shared_ptr<versioning::Dialog> dialog;
    RunUntil([&] { return (dialog = Versions().dialogs().current()) != nullptr; }, seconds);
    return dialog;
  }

  size_t CountLog(const std::string& line) const { return log.CountLines(line); }
};

// A test with the fixture's server running and the package holding the base content version.
class PackagedUpdateTest : public ::testing::Test, public UpdateFixture {
 protected:
  void SetUp() override {
    Prepare();
    StartServer();
    PackVersion(dir / "work", dir / "package", ContentVersion{});
  }
  void TearDown() override { CleanUp(); }
};

}  // namespace testing_support
