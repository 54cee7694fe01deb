#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "dotnet/ScriptDomain.h"
#include "engine/core/Event.h"
#include "engine/core/Expected.h"
#include "engine/core/FieldValue.h"
#include "engine/core/Routine.h"
#include "common/ComponentSingleton.h"
#include "common/LaunchChoice.h"

class Updater;
namespace engine {
class Camera;
}

namespace Vesper {

// The shell's central component and the spine of the app: applies the start-up settings, starts the
// SDK manager and the log capture, then steps the launch state machine once per frame from asking
// where the resources live to handing over to the game module. Also the module's handle on the host.
class Main : public ComponentSingleton<Main> {
 public:
  static constexpr std::string_view kObjectName = "Main";

  enum class State : std::int32_t {
    GetResAddr = 0,
    UpdateResourceFromNet = 1,
    CheckExtractResource = 2,
    InitHotFix = 3,
    InitConfig = 4,
    InitHall = 5,
    StartGame = 6,
    None = 7,
  };
  enum class SubState : std::int32_t { Enter = 0, Update = 1 };
  using ChannelType = Vesper::ChannelType;
  using BaseUrlType = Vesper::BaseUrlType;

  // The configuration server's answer.
  struct ResourceAddr {
    std::string ver;
    std::string url;
  };
  // Reads the answer: "ver" must be a string, "url" may be missing (empty) but not of another type.
  // The problem (quoting a prefix of the answer) otherwise.
  static engine::Expected<ResourceAddr> ParseResourceAddr(const std::string& text);

  static inline const std::string HotFix_Main = "HotFix.Program";

  BaseUrlType baseUrlType = BaseUrlType::Product;
  std::unique_ptr<dotnet::ScriptDomain> appdomain;
  ChannelType AppChannel = ChannelType::Official;
  std::string ResVersion;
  engine::SceneObject* characterCamera = nullptr;
  engine::Camera* uiCamera = nullptr;
  // Kept for the module, which reads and writes it; the shell never reads it.
  std::string key = "mnopqzyx24681357";

  void JumpToHall() { JumpToState(State::InitHall); }
  void JumpToStartGame() { JumpToState(State::StartGame); }
  void SetLoadingProgress(float percent);
  std::string VersionURL() const { return BaseURL() + "/version/get"; }
  std::string NoticeURL() const { return BaseURL() + "/announcement/get"; }
  std::string ServerListURL() const { return BaseURL() + "/server/address"; }
  void InvokeMethod(const std::string& method);
  void InvokeMethod(const std::string& method, std::span<const dotnet::ScriptValue> param);
  // Creates the module's entry object and calls its entry; the module takes the launch on from there.
  // An entry that throws is logged with its managed stack and the launch stays where it is.
  void OnHotFixLoaded();

  static inline const std::string HotFixAssetPath = "Assets/AssetPackage/HotFixDll/HotFix.dll.bytes";
  // The module's bytes through the synchronous asset load (one reference taken and released);
  // the reason when the asset is unknown or does not load.
  static engine::Expected<std::vector<std::uint8_t>> ReadHotFixModule();

  State state() const { return cur_state; }
  SubState subState() const { return cur_sub_state; }
  // Every transition, as it is made (a state can be entered and left within one frame).
  engine::Event<State>& stateEntered() { return stateEntered_; }
  Updater* updater() const;
  // The crash reporter's extra data for a report (also written to its own log).
  std::map<std::string, std::string> CrashReportExtras() const;
  // The channel's name as the configuration server knows it ("Official", "TapTap", ...).
  static std::string ChannelName(ChannelType channel);
  static std::string_view StateName(State state);

  static void Describe(engine::ComponentTypeBuilder<Main>& type);

 protected:
  // Publishes this component as the source of the launch choice the layers below read.
  void Init() override;
  void OnBeforeFirstFrame() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  void OnDisable() override;
  void OnDestroyed() override;

 private:
  void ApplyBuildSettings(const nlohmann::json& settings);
  void JumpToState(State state);
  std::string BaseURL() const;
  void SetBarAndTip(float bar, std::string_view tipKey);
  void EnterState();
  void OnUpdateComplete();
  void LoadHotFixAssembly();
  void FallBackAfterModuleCrashes();
  static std::int64_t RunningContentVersion();
  // Loads the module's bytes into the domain and hands over to it.
  void LoadHotFixBytes(const std::vector<std::uint8_t>& bytes);
  // After the module could not be read: when the device's content version is incomplete (a
  // bundle of it could not be fetched), runs the last complete version as a whole and reads the
  // module again once the failed load has left; false when there is nothing to fall back to.
  bool FallBackToCompleteVersion();
  engine::Routine ReadHotFixModuleAgain();
  bool fellBack_ = false;
  engine::Routine GetGameResourceAddr();
  // Usable answer -> content address handed on; otherwise the problem to log.
  engine::Status UseResourceAddr(const std::string& body);

  State cur_state = State::None;
  SubState cur_sub_state = SubState::Enter;
  engine::Event<State> stateEntered_;
  engine::ObjectRef<Updater> _updater;
  bool offline = false;
  std::map<std::string, std::string> baseUrls_;
  std::string baseUrlOverride_;
  std::string devContentUrl_;
  // Bounds of the configuration server's answer ("resourceAddress" settings): a server that
  // never answers, or answers without end, must not hold the launch.
  std::int64_t resourceAddressTimeoutSeconds_ = 10;
  std::int64_t resourceAddressMaxBytes_ = 1 << 20;
};

}  // namespace Vesper

template <>
struct engine::EnumNames<Vesper::Main::State> {
  using E = Vesper::Main::State;
  static constexpr std::pair<const char*, E> values[] = {
      {"GetResAddr", E::GetResAddr}, {"UpdateResourceFromNet", E::UpdateResourceFromNet},
      {"CheckExtractResource", E::CheckExtractResource}, {"InitHotFix", E::InitHotFix},
      {"InitConfig", E::InitConfig}, {"InitHall", E::InitHall}, {"StartGame", E::StartGame}, {"None", E::None}};
};
