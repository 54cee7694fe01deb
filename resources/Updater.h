#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "resources/IUpdater.h"
#include "versioning/download/Download.h"
#include "versioning/manager/VerifyMode.h"
#include "versioning/manager/VersionSettings.h"
#include "versioning/ops/DownloadFiles.h"

namespace engine {
class Engine;
struct AppInfo;
}  // namespace engine
namespace versioning {
class ClearFiles;
class VersionManager;
}  // namespace versioning

// The resource update at launch and the version manager's per-frame pump.
//
// Pump: every frame the version manager's pending loads, running operations and other
// asynchronous tasks advance, each pass stopping once `busy()` says the frame's budget
// (maxUpdateTimeSlice of real time since the pump started) is spent.
//
// Update run (StartUpdate): initialise the local version data, check the content server's
// version list, download changed version files, size the content still missing, ask before
// downloading it, download it with a progress text, clear the files of replaced versions once
// the content is complete, then report completion.
class Updater : public engine::Component, public IUpdater {
 public:
  Updater();
  ~Updater() override;

  static void Describe(auto& type) {
    type.Field("verifyMode", &Updater::verifyMode).Field("maxUpdateTimeSlice", &Updater::maxUpdateTimeSlice);
  }
  // Makes sure an Updater runs: at start-up, when none is in the loaded scenes, creates a
  // scene object "Updater" with one that survives scene changes.
  static void InstallStartupHook(engine::Engine& engine);
  // The version manager's settings for an app: folders from its information; from the build settings
  // the version list's public key ("versionListPublicKey", base64 of the raw Ed25519 key) and
  // "allowUnsignedContent" and "download": {"parallelism", "retries", "caFile",
  // "connectTimeoutSeconds", "stallBytesPerSecond", "stallSeconds", "minMeanBytesPerSecond",
  // "deadlineGraceSeconds", "maxVersionListBytes", "maxSignatureBytes"}.
  static versioning::VersionSettings VersionSettingsFor(const nlohmann::json& build, const engine::AppInfo& app);

  versioning::VerifyMode verifyMode = versioning::VerifyMode::Size;
  float maxUpdateTimeSlice = 0.01f;  // seconds; copied to the shared budget when the component starts
  std::function<void()> OnUpdateComplete;

  IUpdater* listener() const { return listener_; }
  void set_listener(IUpdater* listener) { listener_ = listener; }

  // The shared budget and the pump's real-time start.
  static float MaxUpdateTimeSlice() { return sharedMaxUpdateTimeSlice_; }
  static void SetMaxUpdateTimeSlice(float seconds) { sharedMaxUpdateTimeSlice_ = seconds; }
  static double PumpStartRealtime() { return pumpStartRealtime_; }
  static bool busy();

  void StartUpdate(std::function<void()> onComplete, std::function<void()> onInit = {});
  void StartCheck();
  void DownloadAsync(std::shared_ptr<versioning::DownloadFiles> download, std::function<void()> completed);
  void SetMessage(const std::string& message, float progress);
  void SetVisible(bool isShow) {}

  // Progress reporting for a download-files operation, a single download, a scene load (given
  // by its progress and whether it is done) and a file-clearing operation.
  void ShowProgress(const std::shared_ptr<versioning::DownloadFiles>& download);
  void ShowProgress(const std::shared_ptr<versioning::Download>& download);
  void ShowProgress(std::function<float()> sceneLoadProgress, std::function<bool()> sceneLoadDone);
  void ShowProgress(const std::shared_ptr<versioning::ClearFiles>& clearing);

  static std::string FormatBytes(int64_t bytes);
  // "加载中...1.5 MB/10 MB(速度 256 KB/s)"
  static std::string DownloadText(int64_t received, int64_t expected, int64_t bytesPerSecond);

  // IUpdater: forwarded to the listener when one is set.
  void OnStart() override;
  void OnMessage(const std::string& msg) override;
  void OnProgress(float progress) override;
  void OnVersion(const std::string& ver) override;
  void OnClear() override;

  // Lifecycle.
  void OnCreate() override;
  void OnBeforeFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  versioning::VersionManager& Versions();
  void AfterInitialize(versioning::OperationStatus status, const std::function<void()>& onInit);
  engine::Routine Checking();
  engine::Routine Sizing();
  engine::Routine ClearingHistory();
  engine::Routine Downloading(std::shared_ptr<versioning::DownloadFiles> download, std::function<void()> completed);
  void ReportDownloadTotals();
  void CompleteRun();
  // Within an update run each step fills its own span of the listener's progress (checking, the
  // version files, the content, the clearing), and what is reported never falls: a retried check,
  // a download whose expected total grows, or the clearing after a download do not move the bar
  // back. Outside a run a step's progress is reported as it is.
  void EnterStep(float from, float to);
  void ReportStep(float stepProgress);

  IUpdater* listener_ = nullptr;
  bool running_ = false;
  float stepFrom_ = 0, stepTo_ = 1;
  float reported_ = 0;
  std::unique_ptr<versioning::VersionManager> ownedVersions_;
  static float sharedMaxUpdateTimeSlice_;
  static double pumpStartRealtime_;
};
