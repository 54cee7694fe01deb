/*
 * Runs the launch as a state machine. The first-frame hook applies settings and starts services,
 * then JumpToState marks a state as freshly entered and the next OnFrame does its entry work in
 * EnterState. Later moves come from that work, the resource-address routine, the updater's
 * completion callback or the game module. The module is read as bytes, loaded into a script domain
 * and started, with a fallback to another content version when it cannot be read or keeps
 * crashing. The domain must exist before the bytes are loaded.
 */
#include "launch/Main.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>

#include "dotnet/ScriptLogHandler.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "launch/CrashRecord.h"
#include "launch/LoadingView.h"
#include "launch/Logger.h"
#include "platform/SDKManager.h"
#include "resources/Bundle.h"
#include "resources/Updater.h"
#include "scripthost/LoadScriptRuntime.h"
#include "scripthost/ScriptHost.h"
#include "sdk/CrashReporter.h"
#include "common/HashAlgorithm.h"
#include "common/UtilsClass.h"
#include "versioning/loading/AssetLoadable.h"
#include "versioning/loading/AssetLoading.h"
#include "versioning/manager/VersionManager.h"

namespace Vesper {
namespace {

// A 32-bit hash code of a freshly generated random GUID: the engine's random seed.
std::int32_t FreshGuidHash() {
  std::random_device device;
  std::uint32_t words[4] = {device(), device(), device(), device()};
  // Clears bits 12 to 15 and sets them to 4, so 0x12345678 becomes 0x12344678; the next line
  // forces the top two bits to binary 10 in the same way.
  words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;  // version 4
  words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;  // variant 1
  return static_cast<std::int32_t>(words[0] ^ words[1] ^ words[2] ^ words[3]);
}

// A missing key leaves `out` as it was, so the field's initial value acts as the default. The
// context resolves no objects or types, since an enumeration needs neither, and turns a reported
// problem into an error line.
template <class E>
void ReadEnum(const nlohmann::json& settings, const char* key, E& out) {
  auto it = settings.find(key);
  if (it == settings.end()) return;
  struct Quiet final : engine::FieldContext {
    engine::SceneObject* ResolveObject(std::string_view) const override { return nullptr; }
    const engine::ComponentType* FindType(std::string_view) const override { return nullptr; }
    void Problem(std::string message) const override { engine::log::Error(std::string("Settings: ") + message); }
  } ctx;
  engine::FieldValue<E>::Read(*it, ctx, out);
}

// A setting that `fits` accepts; another value is reported as not `kind` and leaves `out` as it was.
template <class T, class Fits>
void ReadSetting(const nlohmann::json& settings, const char* key, T& out, Fits fits, const char* kind) {
  auto it = settings.find(key);
  if (it == settings.end()) return;
  if (fits(*it))
    out = it->get<T>();
  else
    engine::log::Error(std::string("Settings: ") + key + " is not " + kind);
}

void ReadString(const nlohmann::json& settings, const char* key, std::string& out) {
  ReadSetting(settings, key, out, [](const nlohmann::json& value) { return value.is_string(); }, "a string");
}

// The integer test comes first, so 10.0 or "10" is refused before get runs. Zero and negative
// numbers fail the second test, as does an unsigned value above the signed 64-bit maximum, which
// converts to a negative one.
void ReadPositive(const nlohmann::json& settings, const char* key, std::int64_t& out) {
  ReadSetting(
      settings, key, out,
      [](const nlohmann::json& value) { return value.is_number_integer() && value.get<std::int64_t>() > 0; },
      "a positive whole number");
}

}  // namespace

void Main::Describe(engine::ComponentTypeBuilder<Main>& type) {
  type.Field("baseUrlType", &Main::baseUrlType)
      .Field("AppChannel", &Main::AppChannel)
      .Field("characterCamera", &Main::characterCamera)
      .Field("uiCamera", &Main::uiCamera)
      .Field("_updater", &Main::_updater)
      .Field("offline", &Main::offline);
}

// A channel number without a name is written in decimal, so the request form and error text get
// something like "42" instead of an empty string.
std::string Main::ChannelName(ChannelType channel) {
  const std::string_view name = engine::EnumName(channel);
  return name.empty() ? std::to_string(static_cast<std::int32_t>(channel)) : std::string(name);
}

std::string_view Main::StateName(State state) {
  const std::string_view name = engine::EnumName(state);
  return name.empty() ? "?" : name;
}

Updater* Main::updater() const { return _updater.get(); }

// Each setting is optional and keeps its field's earlier value when absent. A wrong type is passed
// over silently for offline, key, baseUrls and resourceAddress, while the Read helpers log an
// error. Entries of baseUrls are merged by name into the map, replacing one of the same name.
void Main::ApplyBuildSettings(const nlohmann::json& settings) {
  ReadEnum(settings, "AppChannel", AppChannel);
  ReadEnum(settings, "baseUrlType", baseUrlType);
  if (auto it = settings.find("offline"); it != settings.end() && it->is_boolean()) offline = it->get<bool>();
  if (auto it = settings.find("key"); it != settings.end() && it->is_string()) key = it->get<std::string>();
  if (auto it = settings.find("baseUrls"); it != settings.end() && it->is_object())
    for (auto& [name, url] : it->items())
      if (url.is_string()) baseUrls_[name] = url.get<std::string>();
  ReadString(settings, "serverUrl", baseUrlOverride_);
  ReadString(settings, "devContentUrl", devContentUrl_);
  if (auto it = settings.find("resourceAddress"); it != settings.end() && it->is_object()) {
    ReadPositive(*it, "timeoutSeconds", resourceAddressTimeoutSeconds_);
    ReadPositive(*it, "maxAnswerBytes", resourceAddressMaxBytes_);
  }
}

// The override from serverUrl wins over the table. Otherwise the name of baseUrlType is the key
// into baseUrls_, and a name without an entry gives an empty string.
std::string Main::BaseURL() const {
  if (!baseUrlOverride_.empty()) return baseUrlOverride_;
  // A value the enumeration does not name (the module may set any number) reads as "Other".
  std::string_view name = engine::EnumName(baseUrlType);
  if (name.empty()) name = "Other";
  auto it = baseUrls_.find(std::string(name));
  return it == baseUrls_.end() ? std::string() : it->second;
}

// Looks the version up when called, not when registered, so a report carries the content version
// in use at that moment, or an empty string while there is no version manager.
std::map<std::string, std::string> Main::CrashReportExtras() const {
  std::string version =
      versioning::VersionManager::HasCurrent() ? versioning::VersionManager::Current().manifestsVersion() : "";
  sdk::CrashReporter::Shared().Log(sdk::CrashLogLevel::Error, "ManifestVersion=" + version);
  return {{"ManifestVersion", version}};
}

void Main::Init() {
  // The lambda finds the component and copies its two fields on each call, so a reader that asks
  // after ApplyBuildSettings gets the configured values, not those at registration.
  LaunchChoice::SetSource([] {
    const Main* main = ComponentSingleton<Main>::Instance();
    return LaunchChoice{main->AppChannel, main->baseUrlType};
  });
}

void Main::OnBeforeFirstFrame() {
  auto& engine = engine::Engine::Current();
  // Settings come first because the SDK manager is given AppChannel and the first state tests
  // offline. The jump to that state comes last, once everything else is set up.
  ApplyBuildSettings(engine.settings());
  // The reference is tested on each call, so a report made after this component is gone gets an
  // empty map instead of reaching a dead object.
  sdk::CrashReporter::Shared().RegisterExtrasHandler([self = engine::ObjectRef<Main>(this)] {
    return self ? self->CrashReportExtras() : std::map<std::string, std::string>{};
  });
  SDKManager::Instance().Init(AppChannel);
  sceneObject().SurviveSceneChanges();
  engine.screen().targetFrameRate = 60;
  engine.screen().sleepTimeout = engine::Screen::kNeverSleep;
  sceneObject().AddComponent<Logger>();
  engine.random().InitState(FreshGuidHash());
  // A camera that is already set is kept; the lookup by name only fills an empty field, which
  // stays null when nothing is found.
  if (!characterCamera) characterCamera = engine.scenes().FindObject("CharacterCamera");
  if (!uiCamera)
    if (engine::SceneObject* camera = engine.scenes().FindObject("UICamera"))
      uiCamera = camera->GetComponent<engine::Camera>();
  JumpToState(State::GetResAddr);
}

// Both fields are set before listeners are told, so a listener that reads state() sees the new
// state. The entry work does not run here: Enter makes the next OnFrame do it, even when the same
// state is entered again.
void Main::JumpToState(State state) {
  cur_state = state;
  cur_sub_state = SubState::Enter;
  stateEntered_.Invoke(state);
}

// tipKey is a localisation key, not display text. Without a loading view the call does nothing and
// the launch goes on.
void Main::SetBarAndTip(float bar, std::string_view tipKey) {
  if (LoadingView::Instance) LoadingView::Instance->SetData(bar, engine::Engine::Current().localisation().Get(tipKey));
}

void Main::SetLoadingProgress(float percent) {
  if (LoadingView::Instance) LoadingView::Instance->SetData(percent);
}

void Main::OnFrame() {
  // Tested once per frame, so a jump made inside EnterState waits for the following frame. In
  // Update, a state waits for a routine, a callback or the module to move it on.
  if (cur_sub_state == SubState::Enter) EnterState();
}

void Main::EnterState() {
  switch (cur_state) {
    case State::GetResAddr:
      // An offline launch skips the request and so leaves ResVersion and the download URL as they
      // are.
      if (offline) {
        JumpToState(State::UpdateResourceFromNet);
        return;
      }
      cur_sub_state = SubState::Update;
      StartRoutine(GetGameResourceAddr());
      SetBarAndTip(0.1f, "GetResourceAddress");
      return;
    case State::UpdateResourceFromNet:
      cur_sub_state = SubState::Update;
      SetBarAndTip(0.2f, "DownloadResource");
      if (Updater* u = _updater.get()) {
        u->set_listener(LoadingView::Instance);
        u->StartUpdate(
            [self = engine::ObjectRef<Main>(this)] {
              if (self) self->OnUpdateComplete();
            },
            [] {
              if (LoadingView::Instance) LoadingView::Instance->UpdateVersion();
            });
      } else {
        // The sub-state is already Update, so this is logged once per entry and not on every
        // frame.
        engine::log::Error("Main: the scene sets no Updater; the launch cannot update its resources");
      }
      return;
    case State::CheckExtractResource:
      return;
    case State::InitHotFix:
      // Update must be set before the work: LoadHotFixAssembly can reach JumpToState(InitConfig)
      // before it returns, and setting Update afterwards would overwrite the Enter of that jump,
      // so InitConfig's entry would never run.
      cur_sub_state = SubState::Update;
      SetBarAndTip(0.6f, "InitGameUpdate");
      // The crash check runs before the load, since it may switch the content version that
      // ReadHotFixModule then reads from.
      FallBackAfterModuleCrashes();
      LoadHotFixAssembly();
      return;
    // The shell only shows progress here and in InitHall; the module moves the launch on through
    // JumpToHall and JumpToStartGame.
    case State::InitConfig:
      cur_sub_state = SubState::Update;
      SetBarAndTip(0.7f, "InitConfig");
      return;
    case State::InitHall:
      cur_sub_state = SubState::Update;
      SetBarAndTip(0.8f, "InitLobby");
      return;
    case State::StartGame:
      cur_sub_state = SubState::Update;
      SetBarAndTip(1.0f, "GameAssetsReady");
      // Ends the stretch in which a crash counts against the module's load, which LoadHotFixBytes
      // opened with Phase::Module.
      CrashRecord::Enter(CrashRecord::Phase::Game, RunningContentVersion());
      if (LoadingView::Instance) LoadingView::Instance->SetActive(false, 0.5f);
      JumpToState(State::None);
      return;
    case State::None:
      return;
  }
}

void Main::OnUpdateComplete() {
  if (LoadingView::Instance) LoadingView::Instance->UpdateVersion();
  // The version text is refreshed in any state, but only an update still in progress may move the
  // launch on. A late or repeated call would otherwise send it back to InitHotFix and load the
  // module again.
  if (cur_state != State::UpdateResourceFromNet) return;
  if (Updater* u = _updater.get()) u->set_listener(nullptr);
  JumpToState(State::InitHotFix);
}

std::int64_t Main::RunningContentVersion() {
  return versioning::VersionManager::HasCurrent() ? versioning::VersionManager::Current().timestamp() : 0;
}

// After two runs in a row that crashed between the module's load and the game's start, a run that would
// load the same content version again loads the last complete version before it (or the package's own).
// A newer version from the server gets its chance.
void Main::FallBackAfterModuleCrashes() {
  const int crashes = CrashRecord::ModuleCrashesInARow();
  const std::int64_t crashed = CrashRecord::CrashedContentVersion();
  if (crashes < 2 || !versioning::VersionManager::HasCurrent()) return;
  auto& versions = versioning::VersionManager::Current();
  // With two crashes recorded for version 1700, a current version of 1700 goes on to the fallback,
  // while 1800 is left alone and tried.
  if (versions.timestamp() != crashed) return;
  engine::log::Warning("The game module crashed in the last " + std::to_string(crashes) +
                       " runs, before the game started, with content version " + std::to_string(crashed) +
                       "; this run loads the last complete content version before it");
  // If no earlier version can be used, only an error is logged and the caller still goes ahead
  // with the load.
  if (engine::Status used = versions.UseCompleteVersionBefore(crashed); !used)
    engine::log::Error("No content version to fall back to: " + used.error());
  else
    engine::log::Warning("Falling back from content version " + std::to_string(crashed) + " to " +
                         std::to_string(versions.timestamp()));
}

engine::Expected<std::vector<std::uint8_t>> Main::ReadHotFixModule() {
  using Bytes = engine::Expected<std::vector<std::uint8_t>>;
  if (!versioning::VersionManager::HasCurrent()) return Bytes::Failure("no version manager");
  auto module =
      versioning::AssetLoading::Of(versioning::VersionManager::Current()).LoadAsset(HotFixAssetPath, engine::AssetType::RawBytes);
  if (!module) return Bytes::Failure("unknown asset " + HotFixAssetPath);
  // The error text and the bytes are both copied out before Release, because the span only views
  // the loadable's memory. The reference is given back on the error path too.
  const std::string error = module->error();
  std::vector<std::uint8_t> bytes;
  if (error.empty()) {
    auto span = module->bytes();
    bytes.assign(span.begin(), span.end());
  }
  module->Release();
  if (!error.empty()) return Bytes::Failure(error);
  return bytes;
}

// The domain is created first, as LoadHotFixBytes uses appdomain without a check. When the module
// cannot be read, the fallback may start a routine that finishes the load, so returning here need
// not end the launch.
void Main::LoadHotFixAssembly() {
  auto created = scripthost::ScriptHost::CreateDomain();
  appdomain = created ? std::move(*created) : nullptr;
  if (!appdomain) {
    engine::log::Error("加载热更DLL错误：\n" + created.error());
    return;
  }
  engine::Expected<std::vector<std::uint8_t>> module = ReadHotFixModule();
  if (!module) {
    engine::log::Error(module.error());
    FallBackToCompleteVersion();
    return;
  }
  LoadHotFixBytes(*module);
}

bool Main::FallBackToCompleteVersion() {
  // fellBack_ allows one successful switch per component; a refused one leaves the flag clear.
  if (fellBack_ || !versioning::VersionManager::HasCurrent()) return false;
  versioning::VersionManager& versions = versioning::VersionManager::Current();
  // With complete content, a missing bundle does not explain the failed read, so no other version
  // is tried.
  if (versions.IsContentComplete()) return false;
  // Saved now because timestamp() reports the new version once UseCompleteVersion has succeeded.
  const int64_t stranded = versions.timestamp();
  if (engine::Status used = versions.UseCompleteVersion(); !used) {
    engine::log::Error("No content version to fall back to: " + used.error());
    return false;
  }
  fellBack_ = true;
  engine::log::Warning("The module of content list " + std::to_string(stranded) +
                       " could not be fetched: the launch goes on with the last complete content, list " +
                       std::to_string(versions.timestamp()) + ".");
  StartRoutine(ReadHotFixModuleAgain());
  return true;
}

engine::Routine Main::ReadHotFixModuleAgain() {
  // The failed load is unloaded by a later pump pass; asking before would revive it.
  constexpr int kMaxFrames = 600;
  // Waits until the asset is no longer found, for at most 600 frames, about ten seconds at the
  // target of 60 per second, and then reads anyway. The manager is looked up afresh on each pass
  // because frames go by in between.
  for (int frame = 0; frame < kMaxFrames && versioning::VersionManager::HasCurrent() &&
                      versioning::AssetLoading::Of(versioning::VersionManager::Current()).FindLoaded(HotFixAssetPath);
       ++frame)
    co_await engine::NextFrame();
  engine::Expected<std::vector<std::uint8_t>> module = ReadHotFixModule();
  if (!module) {
    engine::log::Error(module.error());
    co_return;
  }
  LoadHotFixBytes(*module);
}

void Main::LoadHotFixBytes(const std::vector<std::uint8_t>& bytes) {
  // From here to the game's start a crash counts against the running content version.
  CrashRecord::Enter(CrashRecord::Phase::Module, RunningContentVersion());
  engine::log::Info("load dll Length=" + std::to_string(bytes.size()) +
                    ", MD5=" + UtilsClass::GetHash(HashAlgorithm::MD5(), bytes));
  // `bytes` is the copy: the asset's own bytes went with its released loadable.
  engine::log::Info("load dll True, load pdb False");
  // The log handler is installed before the assembly is loaded, so it is in place before any code
  // of the module can run.
  dotnet::ScriptLogHandler::Install(engine::Engine::Current().log());
  engine::log::Info("HotFix runs in the .NET runtime's just-in-time compiler (no interpreter)");
  if (engine::Status loaded = appdomain->LoadAssembly(bytes); !loaded) {
    engine::log::Error("加载热更DLL错误：\n" + loaded.error());
    return;
  }
  // Script runtime set-up needs the loaded assembly and must precede the module's entry. If either
  // step fails, OnHotFixLoaded is not called and the launch is not moved on.
  if (engine::Status status = scripthost::LoadScriptRuntime::InitializeScriptRuntime(*appdomain); !status) {
    engine::log::Exception("InitializeScriptRuntime: " + status.error());
    return;
  }
  OnHotFixLoaded();
}

void Main::OnHotFixLoaded() {
  // Without a loaded module the entry call is skipped and the launch still moves on to InitConfig.
  if (appdomain && appdomain->hasModule()) {
    dotnet::ManagedError error;
    MonoObject* program = appdomain->CreateInstance(HotFix_Main, &error);
    MonoObject* self = appdomain->proxies().ProxyFor(&sceneObject(), "Engine.SceneObject");
    const dotnet::ScriptValue args[] = {dotnet::ManagedRef{self}, std::string("Android")};
    // Either CreateInstance or Invoke can fill `error`; testing program first keeps the entry from
    // being called without an instance.
    if (!program || !appdomain->Invoke(HotFix_Main, "StartHotFix", program, args, nullptr, &error)) {
      dotnet::ScriptLogHandler::LogException(error);
      return;
    }
  }
  // A module that moves the launch on from its entry (JumpToHall, JumpToStartGame) keeps its choice.
  if (cur_state == State::InitHotFix) JumpToState(State::InitConfig);
}

void Main::InvokeMethod(const std::string& method) { InvokeMethod(method, {}); }

void Main::InvokeMethod(const std::string& method, std::span<const dotnet::ScriptValue> param) {
  // Before the domain exists the call is dropped without a log line, so a pause or destroy event
  // early in the launch does nothing here.
  if (!appdomain) return;
  if (engine::Status called = appdomain->Invoke(HotFix_Main, method, param); !called)
    engine::log::Error(method + ": " + called.error());
}

void Main::OnAppPause(bool paused) {
  // A named local, since the span only points at the value and it must live until the call
  // returns.
  dotnet::ScriptValue arg = paused;
  InvokeMethod("OnApplicationPause", std::span<const dotnet::ScriptValue>(&arg, 1));
}

void Main::OnDisable() { SDKManager::Instance().Dispose(); }

// The domain is still there for this call, as the appdomain member is released only with the
// component itself.
void Main::OnDestroyed() { InvokeMethod("OnDestroy"); }

}  // namespace Vesper
