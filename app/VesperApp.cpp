#include "app/VesperApp.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "app/AppScreen.h"
#include "app/AppSettings.h"
#include "app/DataFolder.h"
#include "app/FramePacer.h"
#include "app/InputScript.h"
#include "app/ProgressLine.h"
#include "cardtable/CardTableComponents.h"
#include "dotnet/MonoRuntime.h"
#include "engine/core/Engine.h"
#include "engine/gui/ImmediateGui.h"
#include "jni/DesktopJvm.h"
#include "jni/JavaRuntime.h"
#include "launch/CrashRecord.h"
#include "launch/FrameWatchdog.h"
#include "launch/LaunchComponents.h"
#include "launch/LoadingView.h"
#include "launch/Logger.h"
#include "launch/Main.h"
#include "resources/Updater.h"
#include "uiinput/UIInputComponents.h"
#include "versioning/dialog/DialogPresenters.h"
#include "versioning/manager/VersionManager.h"

#ifndef VESPER_APP_VERSION
#define VESPER_APP_VERSION "0.0.0"
#endif

namespace vesper_app {
namespace {

namespace fs = std::filesystem;

fs::path DefaultPackageDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path("package") : exe.parent_path().parent_path() / "package";
}

engine::Expected<nlohmann::json> ReadSettings(const fs::path& file) {
  using Result = engine::Expected<nlohmann::json>;
  std::ifstream in(file);
  if (!in) return Result::Failure("cannot read the settings file " + file.string());
  nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  if (!settings.is_object()) return Result::Failure("the settings file " + file.string() + " is not a JSON object");
  return settings;
}

// Warnings and worse go to the terminal, each on its own line (an open progress line is ended
// first); everything reaches the log file.
void QuietConsole(engine::EngineLog& log, ProgressLine& progress) {
  auto stderrHandler = engine::EngineLog::StderrHandler();
  log.SetDefaultHandler([stderrHandler, &progress](const std::string& m, const std::string& t, engine::LogType type) {
    if (type != engine::LogType::Log) {
      progress.Finish();
      stderrHandler(m, t, type);
    }
  });
}

std::string LaunchStateNames() {
  std::string names;
  for (const auto& [name, state] : engine::EnumNames<Vesper::Main::State>::values)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

// The names of the package's scenes (files Scenes/NAME.scene.json), sorted.
std::string SceneNames(const fs::path& packageDir) {
  std::vector<std::string> names;
  std::error_code ec;
  const std::string suffix = ".scene.json";
  for (auto it = fs::directory_iterator(packageDir / "Scenes", ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() > suffix.size() && file.ends_with(suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

// The window's size from the settings ("window": {"width": W, "height": H}, each 200 to 8192 pixels).
engine::WindowOptions WindowOptionsFrom(const nlohmann::json& settings) {
  engine::WindowOptions options;
  const auto window = settings.find("window");
  if (window == settings.end() || !window->is_object()) return options;
  auto size = [&](const char* key, int& out) {
    const auto value = window->find(key);
    if (value == window->end()) return;
    if (value->is_number_integer() && value->get<long long>() >= 200 && value->get<long long>() <= 8192)
      out = value->get<int>();
    else
      engine::log::Warning(std::string("Settings: window.") + key + " takes 200 to 8192 pixels; keeping " +
                           std::to_string(out));
  };
  size("width", options.width);
  size("height", options.height);
  return options;
}

bool IsLaunchStateName(const std::string& name) {
  for (const auto& [named, state] : engine::EnumNames<Vesper::Main::State>::values)
    if (name == named) return true;
  return false;
}

bool LaunchStateIs(engine::Engine& engine, const std::string& state) {
  auto* main = engine.scenes().FindComponent<Vesper::Main>(true);
  return main && Vesper::Main::StateName(main->state()) == state;
}

}  // namespace

int RunVesper(const AppOptions& options) {
  // Before the .NET runtime and the JVM, which put their handlers in front and hand on what is not theirs.
  Vesper::CrashRecord::InstallSignalHandlers();
  if (!options.untilState.empty() && !IsLaunchStateName(options.untilState)) {
    std::fprintf(stderr, "vesper: --until-state takes a launch state (%s), not \"%s\"\n", LaunchStateNames().c_str(),
                 options.untilState.c_str());
    return 2;
  }
  fs::path packageDir = options.packageDir.empty() ? DefaultPackageDir() : options.packageDir;
  fs::path configFile = options.configFile.empty() ? packageDir / "settings.json" : options.configFile;
  fs::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;

  engine::Expected<nlohmann::json> readSettings = ReadSettings(configFile);
  if (!readSettings) {
    std::fprintf(stderr, "vesper: %s\n", readSettings.error().c_str());
    return 2;
  }
  nlohmann::json& settings = *readSettings;
  // Nothing of the launch runs without a folder to write in (the log file, the downloads).
  if (engine::Status folder = PrepareDataFolder(dataDir); !folder) {
    std::fprintf(stderr, "vesper: %s\n", folder.error().c_str());
    return 2;
  }
  if (options.offline) settings["offline"] = true;
  if (!options.serverUrl.empty()) settings["serverUrl"] = options.serverUrl;
  std::optional<InputScript> inputScript;
  if (!options.inputScript.empty()) {
    const auto maxBytes = settings.value("inputScript", nlohmann::json::object()).value("maxBytes", 4 << 20);
    engine::Expected<InputScript> loaded = InputScript::Load(options.inputScript, static_cast<std::size_t>(maxBytes));
    if (!loaded) {
      std::fprintf(stderr, "vesper: %s\n", loaded.error().c_str());
      return 2;
    }
    inputScript = std::move(*loaded);
  }

  // Before the engine: the engine's log writes through it until the very end.
  ProgressLine progress(stdout);
  engine::AppInfo app = engine::AppInfo::UnderDataRoot(dataDir, packageDir, VESPER_APP_VERSION);
  // The app owns the version manager (the scene's Updater drives it); it outlives the engine's scenes.
  versioning::VersionSettings versionSettings = Updater::VersionSettingsFor(settings, app);
  // --offline means no network at all: no configuration request and no version check, so a fresh
  // data folder starts from the package's content.
  if (options.offline) versionSettings.offline = true;
  versioning::VersionManager versions(std::move(versionSettings));
  // --fast: the clock moves one fixed frame time per frame, however quickly the frames run.
  auto fastClock = options.fast ? std::make_unique<engine::ManualClock>() : nullptr;
  engine::ManualClock* fixedClock = fastClock.get();
  engine::Engine engine(fastClock ? std::unique_ptr<engine::Clock>(std::move(fastClock))
                                  : std::make_unique<engine::SteadyClock>(),
                        app);
  engine.settings() = settings;
  QuietConsole(engine.log(), progress);
  // The window (unless --headless or no display) sizes the screen before the launch scene lays out.
  // --size: the headless screen's size, or the window's (over the settings' "window" size).
  engine::WindowOptions window = WindowOptionsFrom(settings);
  if (options.width > 0 && options.height > 0) {
    engine.screen().Resize(options.width, options.height);
    window.width = options.width;
    window.height = options.height;
  }
  AppScreen screen(engine, !options.headless, stderr,
                   !options.screenshot.empty() || !options.screenshotsAt.empty() ||
                       (inputScript && inputScript->wantsScreenshots()),
                   window);
  if (engine::Status loaded =
          engine.localisation().LoadFile(packageDir / settings.value("localisation", "Localisation/zh-CN.json"));
      !loaded)
    engine::log::Error("Localisation: " + loaded.error());
  ApplyLogCultureSetting(settings, Vesper::Logger::clock());

  // The desktop JVM that stands in for the Android layer starts on first use, from the "java" settings,
  // and always after the .NET runtime (the order in which both runtimes' null checks work).
  try {
    auto jvm = javabridge::DesktopJvmOptions::FromSettings(settings.value("java", nlohmann::json::object()));
    jvm.beforeStart = [] {
      if (engine::Expected<MonoDomain*> root = dotnet::MonoRuntime::EnsureStarted())
        engine::log::Info("The .NET runtime is up; starting the JVM");
      else
        engine::log::Error(root.error());
    };
    javabridge::JavaRuntime::ConfigureDesktop(std::move(jvm));
  } catch (const std::exception& e) {
    engine::log::Error(std::string("Settings: java: ") + e.what());
  }
  Vesper::RegisterLaunchComponents(engine.componentTypes());
  Vesper::RegisterUIInputComponents(engine.componentTypes());
  cardtable::RegisterCardTableComponents(engine.componentTypes());
  Updater::InstallStartupHook(engine);
  const fs::path sceneFile = options.scene.empty()
                                 ? packageDir / settings.value("launchScene", "Scenes/Launch.scene.json")
                                 : packageDir / "Scenes" / (options.scene + ".scene.json");
  if (!options.scene.empty() && !fs::exists(sceneFile)) {
    std::fprintf(stderr, "vesper: cannot load the %s scene: the package has no such scene (its scenes: %s)\n",
                 options.scene.c_str(), SceneNames(packageDir).c_str());
    return 2;
  }
  if (engine::Expected<engine::Scene*> loaded = engine.scenes().LoadScene(sceneFile, false); !loaded) {
    std::fprintf(stderr, "vesper: cannot load the %s scene: %s\n",
                 options.scene.empty() ? "launch" : options.scene.c_str(), loaded.error().c_str());
    return 2;
  }

  if (auto* updater = engine.scenes().FindComponent<Updater>(true)) ApplyUpdaterSettings(settings, *updater);
  // A scene without Main (which adds the log capture at start-up) still leaves the run's log file.
  if (!engine.scenes().FindComponent<Vesper::Main>(true) && !engine.scenes().FindComponent<Vesper::Logger>(true)) {
    engine::SceneObject& capture = engine.scenes().activeScene().CreateObject("Logger");
    capture.AddComponent<Vesper::Logger>();
    capture.SurviveSceneChanges();
  }
  if (inputScript) {
    engine.input().set_userDriven(true);
    engine.preFrameHooks().Subscribe(
        [&] { inputScript->Feed(engine.time().frameCount(), engine, &screen.gui().input()); });
    engine.log().Subscribe([&](const std::string& message, const std::string&, engine::LogType) {
      inputScript->NoteLog(message);
    });
  }
  bool untilReached = false;
  if (auto* main = engine.scenes().FindComponent<Vesper::Main>(true))
    main->stateEntered().Subscribe([&](Vesper::Main::State state) {
      const auto name = Vesper::Main::StateName(state);
      // A state entered and left within one frame still ends an --until-state run.
      if (name == options.untilState) untilReached = true;
      if (inputScript) inputScript->NoteState(name);
    });

  if (Vesper::LoadingView::Instance)
    Vesper::LoadingView::Instance->changed().Subscribe(
        [&progress](float percent, const std::string& tip) { progress.Show(percent, tip); });
  // The update dialogs are answered by --answer, else in the window, else on the terminal, else
  // cancelled (an unattended run must not wait for nobody). Answers come at the start of the next frame.
  std::vector<std::function<void()>> deferred;
  engine.preFrameHooks().Subscribe([&deferred] {
    auto due = std::move(deferred);
    deferred.clear();
    for (auto& call : due) call();
  });
  versioning::DeferCall defer = [&deferred](std::function<void()> answer) { deferred.push_back(std::move(answer)); };
  std::optional<versioning::AnswerPresenter> answering;
  std::optional<versioning::TerminalPresenter> asking;
  if (options.answer) {
    answering.emplace(versions.dialogs(), *options.answer, std::cout, defer);
  } else if (screen.PresentDialogs(versions.dialogs())) {
    // answered with the window's buttons
  } else if (isatty(STDIN_FILENO)) {
    asking.emplace(versions.dialogs(), std::cin, std::cout, defer);
  } else {
    std::cout << "vesper: no --answer and no terminal to ask on: update dialogs are cancelled" << std::endl;
    answering.emplace(versions.dialogs(), false, std::cout, defer);
  }

  // A minimised or hidden window steps at a low rate: the launch goes on, the drawing spares the battery.
  int backgroundFrameRate = FramePacer::kDefaultBackgroundFrameRate;
  if (auto rate = settings.find("backgroundFrameRate"); rate != settings.end() && rate->is_number_integer())
    backgroundFrameRate = rate->get<int>();
  // A main thread that finishes no frame for this long gets its stacks logged (0: no watchdog).
  std::optional<Vesper::FrameWatchdog> watchdog;
  if (const double stall = settings.value("watchdogSeconds", 5.0); stall > 0)
    watchdog.emplace(stall, [](const std::string& report) {
      Vesper::CrashRecord::WriteToLog("[Warning][] : " + report);
      std::fputs(("vesper: " + report).c_str(), stderr);
    });
  FramePacer pacer(backgroundFrameRate);
  bool announced = false;
  size_t nextShot = 0;
  for (long long frame = 0; !engine.quitRequested() && (!options.frames || frame < *options.frames); ++frame) {
    engine.Step();
    if (watchdog) watchdog->FrameDone();
    for (; nextShot < options.screenshotsAt.size() && options.screenshotsAt[nextShot].frame <= engine.time().frameCount();
         ++nextShot) {
      const auto& shot = options.screenshotsAt[nextShot];
      if (engine::Status saved = screen.SaveScreenshot(shot.file))
        std::printf("vesper: screenshot of frame %lld written to %s\n", engine.time().frameCount(), shot.file.c_str());
      else
        std::fprintf(stderr, "vesper: no screenshot %s: %s\n", shot.file.c_str(), saved.error().c_str());
    }
    if (inputScript)
      for (const std::string& file : inputScript->TakeScreenshots()) {
        if (engine::Status saved = screen.SaveScreenshot(file))
          std::printf("vesper: screenshot of frame %lld written to %s\n", engine.time().frameCount(), file.c_str());
        else
          std::fprintf(stderr, "vesper: no screenshot %s: %s\n", file.c_str(), saved.error().c_str());
      }
    if (untilReached || (!options.untilState.empty() && LaunchStateIs(engine, options.untilState))) break;
    if (!announced && Vesper::Logger::FilePath()) {
      announced = true;
      engine::log::Info(std::string("Vesper ") + VESPER_APP_VERSION + ", data folder " + dataDir.string() +
                        ", settings " + configFile.string());
    }
    // --frame-rate stands in for the rate the game sets (Main asks for 60).
    const int targetRate = options.frameRate > 0 ? options.frameRate : engine.screen().targetFrameRate;
    if (fixedClock) {
      fixedClock->Advance(1.0 / (targetRate > 0 ? targetRate : 60));
    } else {
      pacer.Wait(targetRate, engine.appPaused());
    }
  }
  progress.Finish();
  if (inputScript && !inputScript->finished()) {
    const std::string waiting = inputScript->waitingFor();
    std::printf("vesper: the input script did not end%s\n", waiting.empty() ? "" : (": it waits for " + waiting).c_str());
  }
  if (!options.screenshot.empty()) {
    if (engine::Status saved = screen.SaveScreenshot(options.screenshot); !saved) {
      std::fprintf(stderr, "vesper: no screenshot: %s\n", saved.error().c_str());
      return 1;
    }
    std::printf("vesper: screenshot of frame %lld written to %s\n", engine.time().frameCount(),
                options.screenshot.string().c_str());
  }

  if (auto path = Vesper::Logger::FilePath()) std::printf("vesper: log file %s\n", path->c_str());
  if (auto* main = engine.scenes().FindComponent<Vesper::Main>(true))
    std::printf("vesper: stopped after %lld frames in launch state %s\n", engine.time().frameCount(),
                std::string(Vesper::Main::StateName(main->state())).c_str());
  else
    std::printf("vesper: stopped after %lld frames; the %s has no Main, so no launch ran\n", engine.time().frameCount(),
                options.scene.empty() ? "launch scene" : ("scene " + options.scene).c_str());
  return engine.exitCode();
}

}  // namespace vesper_app
