/*
 * Owns or borrows the version manager, pumps it each frame within a time budget, and runs the
 * resource update. StartUpdate() initializes the manager; the run then goes through Checking(),
 * Sizing() and ClearingHistory() to CompleteRun(), with Downloading() in between when files are
 * needed. Each step starts the next one itself, and offline mode goes straight to the completion
 * callback. Callbacks stored in operations, tasks and dialogs hold an ObjectRef, so they do
 * nothing once the component is gone. Steps report their own 0 to 1 progress, which EnterStep()
 * and ReportStep() map onto the whole run.
 */
#include "resources/Updater.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "resources/CheckUpdate.h"
#include "resources/DownloadFilesHandler.h"
#include "resources/WebGLDownloadFilesHandler.h"
#include "resources/Bundle.h"
#include "resources/WebPlayerBundle.h"
#include "versioning/manager/GetDownloadSize.h"
#include "versioning/manager/InitializeVersions.h"
#include "versioning/manager/VersionManager.h"

using versioning::OperationStatus;
using versioning::VersionManager;

// In seconds, so 10 ms by default. This and the start time are static because busy() is handed to
// the manager as a plain function without an object.
float Updater::sharedMaxUpdateTimeSlice_ = 0.01f;
double Updater::pumpStartRealtime_ = 0;

namespace {

const char* kApiVersion = "2022.1.3p5";
const char* kTitle = "提 示";
// How long the history clearing waits for downloads that just ended to leave their workers.
constexpr int kClearingWaitFrames = 120;
// Each step's span of the run's progress.
constexpr float kVersionFilesFrom = 0.1f;
constexpr float kContentFrom = 0.2f;
constexpr float kClearingFrom = 0.95f;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// "{0:F2}": exactly two decimals, a tie rounded away from zero (printf would round it to even).
std::string FixedTwoDecimals(double value) {
  // Works in whole hundredths so that the sign can be printed apart: -0.5 becomes -50 cents and
  // then "-0.50", whereas the integer part alone, 0, would lose the minus.
  const long long cents = std::llround(value * 100.0);
  const long long whole = std::llabs(cents);
  char text[40];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", whole / 100, whole % 100);
  return text;
}

// Adds `report` to the operation's progress notification, after the handlers already there; it
// runs while the Updater lives.
template <class Op, class Report>
void AddProgressHandler(Updater& updater, Op& operation, Report report) {
  engine::ObjectRef<Updater> self(&updater);
  // The earlier handler has to be moved out before the assignment below replaces it. Calling it
  // first keeps handlers in the order they were added, and it still runs when the Updater is gone.
  auto previous = std::move(operation.updated);
  operation.updated = [self, previous = std::move(previous), report = std::move(report)](Op& op) {
    if (previous) previous(op);
    if (Updater* live = self.get()) report(*live, op);
  };
}

// A plain function that captures no Updater, so it stays callable as the log sink after the
// component is destroyed.
void WriteToEngineLog(VersionManager::LogLevel level, const std::string& message) {
  switch (level) {
    case VersionManager::LogLevel::Info:
      engine::log::Info(message);
      break;
    case VersionManager::LogLevel::Warning:
      engine::log::Warning(message);
      break;
    case VersionManager::LogLevel::Error:
      engine::log::Error(message);
      break;
  }
}

}  // namespace

versioning::VersionSettings Updater::VersionSettingsFor(const nlohmann::json& build, const engine::AppInfo& app) {
  versioning::VersionSettings settings;
  settings.packageDir = app.packagePath / app.platformFolder;
  settings.downloadDir = app.persistentDataPath / "DLC";
  settings.temporaryDir = app.temporaryCachePath;
  settings.platformFolder = app.platformFolder;
  settings.webPlayer = app.isWebPlayer;
  // Keys that are absent or of another JSON type leave the default of VersionSettings in place.
  if (auto key = build.find("versionListPublicKey"); key != build.end() && key->is_string())
    settings.signingPublicKey = key->get<std::string>();
  if (auto allow = build.find("allowUnsignedContent"); allow != build.end() && allow->is_boolean())
    settings.allowUnsignedContent = allow->get<bool>();
  if (auto download = build.find("download"); download != build.end() && download->is_object()) {
    // value() returns the current setting when a key is absent but throws when its type does not
    // fit. The catch turns that into a log line, so a bad entry does not stop the startup.
    try {
      // The lower bounds keep the numbers usable: a parallelism of 0 becomes 1, and retries of -3
      // become 0, meaning no retry.
      settings.download.parallelism = std::max(1, download->value("parallelism", settings.download.parallelism));
      settings.download.maxRetries = std::max(0, download->value("retries", settings.download.maxRetries));
      settings.download.caFile = download->value("caFile", settings.download.caFile);
      settings.download.connectTimeoutSeconds =
          std::max(1L, download->value("connectTimeoutSeconds", settings.download.connectTimeoutSeconds));
      settings.download.lowSpeedBytesPerSecond =
          std::max(1L, download->value("stallBytesPerSecond", settings.download.lowSpeedBytesPerSecond));
      settings.download.lowSpeedSeconds = std::max(1L, download->value("stallSeconds", settings.download.lowSpeedSeconds));
      settings.download.minMeanBytesPerSecond =
          std::max(1L, download->value("minMeanBytesPerSecond", settings.download.minMeanBytesPerSecond));
      settings.download.deadlineGraceSeconds =
          std::max(0L, download->value("deadlineGraceSeconds", settings.download.deadlineGraceSeconds));
      settings.maxVersionListBytes = download->value("maxVersionListBytes", settings.maxVersionListBytes);
      settings.maxSignatureBytes = download->value("maxSignatureBytes", settings.maxSignatureBytes);
    } catch (const nlohmann::json::exception& error) {
      engine::log::Error(std::string("Ignoring the download settings: ") + error.what());
    }
  }
  return settings;
}

Updater::Updater() = default;
Updater::~Updater() = default;

void Updater::InstallStartupHook(engine::Engine& engine) {
  // The check comes first so that a scene which already brings its own Updater does not get a
  // second one. The created object survives scene changes because the pump in OnFrame() has to
  // keep running.
  engine.startupHooks().Subscribe([&engine] {
    if (engine.scenes().FindComponent<Updater>(true)) return;
    engine::SceneObject& object = engine.scenes().activeScene().CreateObject("Updater");
    object.AddComponent<Updater>();
    object.SurviveSceneChanges();
  });
}

bool Updater::busy() {
  if (!engine::Engine::HasCurrent()) return false;
  // Measured from the start of the current OnFrame(). With a slice of 0.01, a pump begun at 5.00 s
  // is out of time from 5.01 s on.
  return engine::Engine::Current().realtimeSinceStartup() - pumpStartRealtime_ >= sharedMaxUpdateTimeSlice_;
}

// Without an owned manager this needs a current one; callers that may run without either check
// HasCurrent() first, as OnDestroyed() does.
VersionManager& Updater::Versions() { return ownedVersions_ ? *ownedVersions_ : VersionManager::Current(); }

// --- lifecycle -------------------------------------------------------------------------------

void Updater::OnCreate() {
  // An existing manager is used as it is, and the engine's settings are then not read here.
  if (!VersionManager::HasCurrent()) {
    engine::Engine& engine = engine::Engine::Current();
    ownedVersions_ = std::make_unique<VersionManager>(VersionSettingsFor(engine.settings(), engine.app()));
  }
  VersionManager& versions = Versions();
  // Bundles load through Bundle::LoadInternal for the whole run (its caches empty when the loading
  // side shuts down).
  Bundle::Install(versions);
  // A factory that is already set is kept. The web player's installs must follow
  // DownloadFilesHandler::Install(), which assigns the factory unconditionally and whose factory
  // returns null for a web player.
  if (!versions.downloadFilesHandlerFactory) {
    DownloadFilesHandler::Install(versions);
    // A web player cannot write the download folder: bundles are fetched as they are loaded.
    if (versions.webPlayer()) {
      WebPlayerBundle::Install();
      WebGLDownloadFilesHandler::Install(versions);
    }
  }
  versions.SetLogSink(&WriteToEngineLog);
}

void Updater::OnBeforeFirstFrame() { SetMaxUpdateTimeSlice(maxUpdateTimeSlice); }

void Updater::OnFrame() {
  // Taken once, before the three pumps, so they share one slice: time spent on loads is no longer
  // there for operations and async tasks.
  pumpStartRealtime_ = engine::Engine::Current().realtimeSinceStartup();
  VersionManager& versions = Versions();
  const VersionManager::Busy budget = &Updater::busy;
  versions.UpdateLoads(budget);
  versions.UpdateOperations(budget);
  versions.UpdateAsyncTasks(budget);
}

void Updater::OnDestroyed() {
  // With neither an owned nor a current manager, Versions() would have nothing to return. A
  // borrowed manager is cleared as well, not only an owned one.
  if (!ownedVersions_ && !VersionManager::HasCurrent()) return;
  VersionManager& versions = Versions();
  versions.ClearLoads();
  versions.ClearOperations();
  versions.ClearAsyncTasks();
  versions.CloseAllDialogs();
}

// --- listener --------------------------------------------------------------------------------

void Updater::OnStart() {
  // The listener is optional: without one, this and the other notifications below are dropped and
  // the run goes on.
  if (listener_) listener_->OnStart();
}
void Updater::OnMessage(const std::string& msg) {
  if (listener_) listener_->OnMessage(msg);
}
void Updater::OnProgress(float progress) {
  if (listener_) listener_->OnProgress(progress);
}
void Updater::OnVersion(const std::string& ver) {
  if (listener_) listener_->OnVersion(ver);
}
void Updater::OnClear() {
  if (listener_) listener_->OnClear();
}

void Updater::SetMessage(const std::string& message, float progress) {
  OnMessage(message);
  OnProgress(progress);
}

// --- update run ------------------------------------------------------------------------------

void Updater::StartUpdate(std::function<void()> onComplete, std::function<void()> onInit) {
  // A new completion replaces the stored one, and a call without one uses what is already in
  // OnUpdateComplete. With neither, no run starts. The stored callback is used up when a run
  // completes, so a later run needs it set again.
  if (onComplete)
    OnUpdateComplete = std::move(onComplete);
  else if (!OnUpdateComplete)
    return;
  VersionManager& versions = Versions();
  versions.set_verifyMode(verifyMode);
  running_ = true;
  // Resets the high-water mark of ReportStep(); otherwise a second run would stay at the value the
  // previous one reached.
  reported_ = 0;
  EnterStep(0, kVersionFilesFrom);
  auto init = versions.InitializeAsync();
  engine::ObjectRef<Updater> self(this);
  init->completed = [self, onInit = std::move(onInit)](versioning::Operation& done) {
    if (Updater* updater = self.get()) updater->AfterInitialize(done.status(), onInit);
  };
}

// The status is only logged here; whether the run goes on to the check depends on offlineMode()
// alone.
void Updater::AfterInitialize(OperationStatus status, const std::function<void()>& onInit) {
  try {
    VersionManager& versions = Versions();
    versions.Log(std::string("Initialize: ") + versioning::ToString(status));
    versions.Log(std::string("API Version: ") + kApiVersion);
    versions.Log("Manifests Version: " + versions.manifestsVersion());
    versions.Log(std::string("SimulationMode: ") + TrueFalse(versions.simulationMode()));
    versions.Log(std::string("OfflineMode: ") + TrueFalse(versions.offlineMode()));
    // Called before the offline branch, so it runs in both modes, and inside the try, so an
    // exception it throws is logged.
    if (onInit) onInit();
    if (versions.offlineMode()) {
      running_ = false;
      EnterStep(0, 1);
      // The member is emptied before the call, so the callback may start another run and set a new
      // completion without losing it. The explicit null is needed because a moved-from
      // std::function has an unspecified value.
      auto complete = std::move(OnUpdateComplete);
      OnUpdateComplete = nullptr;
      if (complete) complete();
      return;
    }
    StartCheck();
  } catch (const std::exception& error) {
    // The run ends here, as an unhandled error would end it; the completion does not run.
    engine::log::Exception(std::string("Update run: ") + error.what());
  }
}

// Also the retry entry: each call starts a fresh Checking() routine, while the progress already
// reported is kept as the lower limit.
void Updater::StartCheck() { StartRoutine(Checking()); }

engine::Routine Updater::Checking() {
  EnterStep(0, kVersionFilesFrom);
  OnMessage("获取版本信息...");
  ReportStep(0);
  auto check = CheckUpdate::CheckUpdateAsync(Versions());
  co_await check;
  if (check->status() == OperationStatus::Failed) {
    Versions().LogError("Version check failed: " + check->error());
    engine::ObjectRef<Updater> self(this);
    // The answer arrives in a callback after this routine has ended. The choice to skip completes
    // the run without sizing or clearing anything.
    Versions().dialogs().Show(kTitle, "更新版本信息失败，请检测网络链接后重试。", "重 试", "跳 过", [self](bool retry) {
      Updater* updater = self.get();
      if (!updater) return;
      if (retry)
        updater->StartCheck();
      else
        updater->CompleteRun();
    });
    co_return;
  }
  ReportStep(1);
  // No changed version files, so the run goes straight to sizing the content.
  if (check->downloadSize() < 1) {
    StartRoutine(Sizing());
    co_return;
  }
  // Changed version files are downloaded without asking.
  EnterStep(kVersionFilesFrom, kContentFrom);
  engine::ObjectRef<Updater> self(this);
  DownloadAsync(check->DownloadAsync(), [self] {
    if (Updater* updater = self.get()) updater->StartRoutine(updater->Sizing());
  });
}

engine::Routine Updater::Sizing() {
  auto sizing = Versions().GetDownloadSizeAsync({});
  co_await sizing;
  // Nothing is missing: no dialog is shown, and clearing follows at once.
  if (sizing->downloadSize() <= 0) {
    StartRoutine(ClearingHistory());
    co_return;
  }
  const std::string size = FormatBytes(sizing->downloadSize());
  // The tip names the step the run waits in, not the last download's totals.
  OnMessage("发现更新(" + size + ")，等待确认下载...");
  auto dialog = Versions().dialogs().Show(kTitle, "发现更新(" + size + ")，是否下载？", "下 载", "跳 过");
  co_await dialog;
  // Declining bypasses ClearingHistory(), so this version is not recorded as complete and the run
  // removes no old files.
  if (!dialog->result()) {
    CompleteRun();
    co_return;
  }
  EnterStep(kContentFrom, kClearingFrom);
  engine::ObjectRef<Updater> self(this);
  DownloadAsync(sizing->DownloadAsync(), [self] {
    if (Updater* updater = self.get()) updater->StartRoutine(updater->ClearingHistory());
  });
}

// The wait below is bounded: after 120 frames, about two seconds at 60 frames per second, clearing
// starts even if a download is still active. Failing to record the version or to clear files is
// logged as a warning, and the run completes all the same.
engine::Routine Updater::ClearingHistory() {
  // The device's content is complete: what the applied list no longer names goes, a few files
  // per frame. A download that just ended may still be winding down in its worker.
  for (int frame = 0; frame < kClearingWaitFrames && Versions().downloads().isDownloading(); ++frame)
    co_await engine::NextFrame();
  // It becomes the fallback before the files of the one before it go.
  if (engine::Status recorded = Versions().RecordCompleteVersion(); !recorded)
    Versions().LogWarning("Not recorded as complete: " + recorded.error());
  EnterStep(kClearingFrom, 1);
  auto clearing = Versions().ClearHistoryAsync();
  ShowProgress(clearing);
  co_await clearing;
  if (clearing->status() == OperationStatus::Failed) Versions().LogWarning("Clearing: " + clearing->error());
  CompleteRun();
}

void Updater::DownloadAsync(std::shared_ptr<versioning::DownloadFiles> download, std::function<void()> completed) {
  StartRoutine(Downloading(std::move(download), std::move(completed)));
}

// Repeats one and the same operation until it ends in a status other than Failed or the user gives
// up. `completed` runs only in the first case and starts the next step.
engine::Routine Updater::Downloading(std::shared_ptr<versioning::DownloadFiles> download,
                                     std::function<void()> completed) {
  for (;;) {
    // Needed again for each attempt: DownloadFilesHandler::Update() sets the operation's `updated`
    // to null before it finishes, which removes the handler added last time and also keeps
    // handlers from piling up.
    ShowProgress(download);
    co_await download;
    if (download->status() != OperationStatus::Failed) break;
    Versions().LogError("Download failed: " + download->error());
    auto dialog = Versions().dialogs().Show(kTitle, "下载失败！请检查网络状态后重试。", "确定", "取消");
    co_await dialog;
    // Declining the retry quits the application with exit code 1; neither `completed` nor the
    // run's completion callback is called.
    if (!dialog->result()) {
      engine::Engine::Current().Quit(1);
      co_return;
    }
    download->Retry();  // only the failed files are fetched again
  }
  if (completed) completed();
}

void Updater::CompleteRun() {
  // A skipped or failed content download must not leave the run on bundles it cannot get.
  Versions().FallBackWhenStranded();
  OnMessage("更新完成");
  // Sent directly instead of through ReportStep(), because a skipped step leaves the run in an
  // early span: during the check, a full step would show only 0.1.
  OnProgress(1);
  running_ = false;
  // Back to the full span, so that progress reported after the run, such as a scene load, covers 0
  // to 1.
  EnterStep(0, 1);
  auto complete = std::move(OnUpdateComplete);
  OnUpdateComplete = nullptr;
  if (complete) complete();
}

// --- progress texts --------------------------------------------------------------------------

void Updater::ReportDownloadTotals() {
  // These totals belong to the download manager as a whole, not to the one operation that
  // triggered the report. While the expected size is 0, the step shows 0 instead of dividing by
  // it.
  versioning::DownloadManager& downloads = Versions().downloads();
  const int64_t received = downloads.totalDownloadedBytes();
  const int64_t expected = downloads.totalSize();
  OnMessage(DownloadText(received, expected, downloads.speed()));
  ReportStep(expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) : 0.0f);
}

void Updater::EnterStep(float from, float to) {
  stepFrom_ = from;
  stepTo_ = to;
}

void Updater::ReportStep(float stepProgress) {
  // In the content step, from 0.2 to 0.95, a step progress of 0.5 gives 0.2 + 0.5 * 0.75 = 0.575.
  // The clamp keeps a step inside its span even when more bytes arrive than were expected.
  float progress = stepFrom_ + std::clamp(stepProgress, 0.0f, 1.0f) * (stepTo_ - stepFrom_);
  // During a run the bar never moves back, for example when a check is retried. Outside a run the
  // limit is off, so a scene load can begin at 0 after the update showed 1.
  if (running_) {
    progress = std::max(progress, reported_);
    reported_ = progress;
  }
  OnProgress(progress);
}

void Updater::ShowProgress(const std::shared_ptr<versioning::DownloadFiles>& download) {
  if (!download) return;
  AddProgressHandler(*this, *download,
                     [](Updater& updater, versioning::DownloadFiles&) { updater.ReportDownloadTotals(); });
}

void Updater::ShowProgress(const std::shared_ptr<versioning::Download>& download) {
  if (!download) return;
  engine::ObjectRef<Updater> self(this);
  // A single download is polled by a task instead of a handler. Totals are reported before
  // isDone() is asked, so the last pass still shows the final numbers.
  Versions().asyncTasks().Add([self, download] {
    Updater* updater = self.get();
    if (!updater) return true;
    updater->ReportDownloadTotals();
    return download->isDone();
  });
}

void Updater::ShowProgress(const std::shared_ptr<versioning::ClearFiles>& clearing) {
  if (!clearing) return;
  AddProgressHandler(*this, *clearing, [](Updater& updater, versioning::ClearFiles& operation) {
    updater.OnMessage("清理中..." + operation.file() + std::to_string(operation.index()) + "/" +
                      std::to_string(operation.count()));
    updater.ReportStep(operation.progress());
  });
}

void Updater::ShowProgress(std::function<float()> sceneLoadProgress, std::function<bool()> sceneLoadDone) {
  engine::ObjectRef<Updater> self(this);
  Versions().asyncTasks().Add(
      [self, sceneLoadProgress = std::move(sceneLoadProgress), sceneLoadDone = std::move(sceneLoadDone)] {
        Updater* updater = self.get();
        if (!updater) return true;
        // Bundles a scene needs may still be downloading; their totals are shown first, and the
        // scene's own progress takes over when no download is active.
        if (updater->Versions().downloads().isDownloading()) {
          updater->ReportDownloadTotals();
        } else {
          const float progress = sceneLoadProgress ? sceneLoadProgress() : 0.0f;
          updater->OnMessage("加载游戏场景，不消耗流量... " + FixedTwoDecimals(static_cast<double>(progress) * 100.0) +
                             "%");
          updater->ReportStep(progress);
        }
        // Without a done function the task ends after its first pass instead of running on
        // forever.
        return !sceneLoadDone || sceneLoadDone();
      });
}

// For 1536 of 2097152 bytes at 1024 per second, the sizes read "1.5 KB/2 MB" and the speed "1
// KB/s".
std::string Updater::DownloadText(int64_t received, int64_t expected, int64_t bytesPerSecond) {
  return "加载中..." + FormatBytes(received) + "/" + FormatBytes(expected) + "(速度 " + FormatBytes(bytesPerSecond) +
         "/s)";
}

std::string Updater::FormatBytes(int64_t bytes) {
  if (bytes == 0) return "0 B";
  static const struct {
    const char* unit;
    int64_t divisor;
  } kUnits[] = {{"GB", 1073741824}, {"MB", 1048576}, {"KB", 1024}, {"B", 1}};
  // Units run from largest to smallest, and the first whose divisor fits is used. 1536 bytes skip
  // GB and MB and give 150 cents, so "1.5 KB". Rounding does not move up a unit: 1048575 bytes
  // show as "1024 KB".
  for (const auto& unit : kUnits) {
    if (unit.divisor > bytes) continue;
    // "{0:##.##}": at most two decimals, rounded half away from zero, trailing zeros dropped.
    const long long cents = std::llround(static_cast<double>(bytes) / static_cast<double>(unit.divisor) * 100.0);
    std::string text = std::to_string(cents / 100);
    if (const long long fraction = cents % 100; fraction != 0) {
      text += '.';
      // Tens and units are written separately: a fraction of 5 gives ".05", while 50 gives ".5"
      // because the trailing zero is dropped.
      text += static_cast<char>('0' + fraction / 10);
      if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text + " " + unit.unit;
  }
  // Reached only by negative counts, as every positive one fits at least the divisor 1.
  return "0 B";
}
