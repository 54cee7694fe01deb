#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/EngineObject.h"
#include "engine/core/SceneObject.h"
#include "jni/JavaClass.h"
#include "jni/JavaObject.h"
#include "jni/RuntimePermissions.h"
#include "common/LaunchChoice.h"
#include "common/Singleton.h"
#include "platform/PlatformScript.h"
#include "sdk/SharingComponent.h"

namespace Vesper {

// The shell's one entry to the Android side and the outside SDKs. Main creates it at start-up; the
// SDKs are switched on only once the module reports that the user accepted the privacy policy
// (SetSharingPolicy). It also asks for Android permissions and sends numbered messages to the main
// activity; messages the other way arrive at the PlatformScript it creates.
//
// Failures of the Java side or of an SDK are logged as errors; none is thrown to the caller.
class SDKManager : public Singleton<SDKManager> {
 public:
  using Text = std::optional<std::string>;

  static constexpr std::string_view kMainActivityClass = "com.Larkspur.Fenwick.MainActivity";
  // The main activity's static method that receives SendShellMessageToPlatform.
  static constexpr std::string_view kShellMessageMethod = "receiveShellMessage";
  static constexpr std::string_view kStoragePermission = "android.permission.READ_EXTERNAL_STORAGE";
  // Requested by ShowPrivacyPolicy, in this order.
  static constexpr std::array<std::string_view, 12> kPolicyPermissions = {
      "android.permission.READ_PHONE_STATE",
      "android.permission.INTERNET",
      "android.permission.ACCESS_NETWORK_STATE",
      "android.permission.ACCESS_WIFI_STATE",
      "android.permission.READ_LOGS",
      "android.permission.ACCESS_FINE_LOCATION",
      "android.permission.SYSTEM_ALERT_WINDOW",
      "android.permission.RECEIVE_SMS",
      "android.permission.CHANGE_NETWORK_STATE",
      "android.permission.GET_TASKS",
      "android.permission.READ_EXTERNAL_STORAGE",
      "android.permission.WRITE_EXTERNAL_STORAGE",
  };

  engine::ObjectRef<PlatformScript> m_PlatformScript;
  javabridge::JavaObject mainJavaClass;
  engine::ObjectRef<sdk::SharingComponent> sharingComponent;

  // Creates the hidden platform object with its PlatformScript (once) and a new main activity object.
  void Init(ChannelType appChannel);
  // With `agree`: binds the sharing component and grants its policy, starts the crash reporter, the
  // publisher SDK and, on the TapTap channel, the store login. Without: nothing.
  void SetSharingPolicy(bool agree);
  // Requests every policy permission not granted yet; the answers are not awaited.
  void ShowPrivacyPolicy();
  // Whether storage reading is granted; if not, requests it and answers false.
  bool CheckStoragePolicy();
  // One numbered message to the main activity (int x5, String x4; an unset text passes as null).
  // Nothing is sent before Init.
  void SendShellMessageToPlatform(std::int32_t iMsgId, std::int32_t iParam1, std::int32_t iParam2, std::int32_t iParam3,
                                  std::int32_t iParam4, const Text& strParam1, const Text& strParam2,
                                  const Text& strParam3, const Text& strParam4);
  // Disposes the publisher SDK wrapper.
  void Dispose() override;

  ChannelType appChannel() const { return AppChannel; }

 private:
  void InitCrashReporter();
  void InitArdent();
  void InitStoreLogin();
  void InitSharing();
  void OnShareResultHandler(int reqID, sdk::ShareResponseState state, int type, const nlohmann::json& result);
  void CreatePlatformObject();

  engine::ObjectRef<engine::SceneObject> m_PlatformObject;
  ChannelType AppChannel = ChannelType::Official;
  javabridge::RuntimePermissions permissions_;
};

}  // namespace Vesper
