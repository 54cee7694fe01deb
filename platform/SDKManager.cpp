/*
 * Sets up the Android side in two stages and keeps failures there from reaching the caller. Init
 * builds the platform object that receives messages and the main activity object; SetSharingPolicy
 * later starts the SDKs, once consent is given. Most calls into Java run through Attempt, which
 * turns an exception into a log line. Outgoing messages depend on the activity object that Init
 * stores, while incoming ones go to the PlatformScript.
 */
#include "platform/SDKManager.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/HideFlags.h"
#include "platform/AndroidMessageDelivery.h"
#include "platform/ArdentSDKManager.h"
#include "sdk/CrashReporter.h"
#include "sdk/StoreLogin.h"

namespace Vesper {
namespace {

// Runs one step that reaches into Java or an SDK; a failure is logged and the caller carries on.
template <class Step>
bool Attempt(std::string_view what, Step&& step) {
  // Only exceptions derived from std::exception are caught; anything else still reaches the
  // caller. The returned flag tells whether the step ran to its end.
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    engine::log::Error(std::string("SDKManager: ") + std::string(what) + " failed: " + error.what());
    return false;
  }
}

// JSON text of a result for the log; bytes that are not UTF-8 are replaced, never thrown on
// (the handler runs inside the sharing SDK's callback and only logs).
std::string LogText(const nlohmann::json& value) {
  // The -1 keeps the text on one line, and the false leaves non-ASCII characters unescaped.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A member of the sharing SDK's result table as text; a missing member reads as empty.
std::string ResultText(const nlohmann::json& result, const char* key) {
  // The checks come before the indexing because indexing a const JSON object by a missing key is
  // undefined. A null member also reads as empty, while a number such as 404 comes back as the
  // text "404".
  if (!result.is_object() || !result.contains(key) || result[key].is_null()) return "";
  return result[key].is_string() ? result[key].get<std::string>() : LogText(result[key]);
}

}  // namespace

void SDKManager::Init(ChannelType appChannel) {
  // A repeated Init keeps the platform object and the channel of the first call, but still makes a
  // new activity object below.
  if (!m_PlatformObject) {
    CreatePlatformObject();
    AppChannel = appChannel;
  }
  Attempt("creating the main activity object",
          [&] { mainJavaClass = javabridge::JavaClass::Find(kMainActivityClass).NewObject(); });
}

void SDKManager::CreatePlatformObject() {
  engine::Engine& engine = engine::Engine::Current();
  // The name is the address that the Android layer's messages use, so changing it here alone would
  // leave them undeliverable.
  engine::SceneObject& object = engine.scenes().activeScene().CreateObject("PlatformObject");
  object.set_hideFlags(engine::HideFlags::HideAndDontSave);
  m_PlatformScript = &object.AddComponent<PlatformScript>();
  m_PlatformScript->maxNesting = PlatformScript::MaxNestingFrom(engine::Engine::Current().settings());
  object.SurviveSceneChanges();
  m_PlatformObject = &object;
  // Binding comes last, so the object, its script and the nesting limit are in place before a
  // message can be delivered.
  Attempt("binding the Android message sender", [&] { AndroidMessageDelivery::Install(engine); });
}

void SDKManager::SetSharingPolicy(bool agree) {
  // A refusal only skips the start-up; it does not undo an earlier agreement.
  if (!agree) return;
  // InitSharing fills sharingComponent, so it must precede the grant. When the component is
  // missing, only the grant is skipped and the other SDKs still start.
  InitSharing();
  if (sharingComponent) sharingComponent->SubmitPolicyGrantResult(true);
  InitCrashReporter();
  InitArdent();
  // The channel is taken from LaunchChoice, not from the AppChannel that Init stored.
  if (LaunchChoice::Current().appChannel == ChannelType::TapTap) InitStoreLogin();
}

void SDKManager::InitSharing() {
  engine::SceneObject* updater = engine::Engine::Current().scenes().FindObject("Updater");
  sharingComponent = updater != nullptr ? updater->GetComponent<sdk::SharingComponent>() : nullptr;
  if (!sharingComponent) {
    engine::log::Error(
        "SDKManager: the scene object \"Updater\" with the sharing component is missing; sharing stays off");
    return;
  }
  // The handler captures this manager by pointer, so the manager must live as long as the
  // component can call it.
  sharingComponent->shareResultHandler = [this](int reqID, sdk::ShareResponseState state, int type,
                                                const nlohmann::json& result) {
    OnShareResultHandler(reqID, state, type, result);
  };
}

void SDKManager::InitCrashReporter() {
  sdk::CrashReporter& reporter = sdk::CrashReporter::Shared();
  // Debug mode is on for every base URL type except Product.
  reporter.SetDebugMode(LaunchChoice::Current().baseUrlType != BaseUrlType::Product);
  reporter.EnableUncaughtExceptionHandler();
}

void SDKManager::InitArdent() {
  // Creating the instance runs its Init once; this second Init leaves a second activity object in place.
  Attempt("starting the publisher SDK", [] { ArdentSDKManager::Instance().Init(); });
}

void SDKManager::InitStoreLogin() {
  const nlohmann::json& settings = engine::Engine::Current().settings();
  // A missing section, a section that is not an object and a missing clientId all end up as null,
  // so one check below covers them. A clientId of 42 is refused there too, before the store login
  // is called.
  const nlohmann::json clientId = settings.contains("storeLogin") && settings["storeLogin"].is_object()
                                      ? settings["storeLogin"].value("clientId", nlohmann::json())
                                      : nlohmann::json();
  if (!clientId.is_string() || !sdk::StoreLogin::Shared().Init(clientId.get<std::string>())) {
    engine::log::Error(
        "SDKManager: the setting storeLogin.clientId holds no valid client id; the store login stays off");
  }
}

void SDKManager::OnShareResultHandler(int reqID, sdk::ShareResponseState state, int type,
                                      const nlohmann::json& result) {
  switch (state) {
    case sdk::ShareResponseState::Success:
      engine::log::Info("share successfully - share result :");
      engine::log::Info(LogText(result));
      break;
    case sdk::ShareResponseState::Fail:
      engine::log::Info("fail! throwable stack = " + ResultText(result, "stack") +
                        "; error msg = " + ResultText(result, "msg"));
      break;
    case sdk::ShareResponseState::Cancel:
      engine::log::Info("cancel !");
      break;
    // These two states report progress, not an outcome, so they are not logged.
    case sdk::ShareResponseState::Begin:
    case sdk::ShareResponseState::BeginUpload:
      break;
  }
}

void SDKManager::ShowPrivacyPolicy() {
  for (std::string_view permission : kPolicyPermissions) {
    // Each permission gets its own Attempt, so a failure on one does not stop the requests after
    // it.
    Attempt("requesting " + std::string(permission), [&] {
      if (!permissions_.IsGranted(std::string(permission))) permissions_.Request(std::string(permission));
    });
  }
}

bool SDKManager::CheckStoragePolicy() {
  // Stays false when the check itself throws. After a request the answer is still false, so the
  // caller has to ask again once the user has decided.
  bool granted = false;
  Attempt("checking the storage permission", [&] {
    granted = permissions_.IsGranted(std::string(kStoragePermission));
    if (!granted) permissions_.Request(std::string(kStoragePermission));
  });
  return granted;
}

void SDKManager::SendShellMessageToPlatform(std::int32_t iMsgId, std::int32_t iParam1, std::int32_t iParam2,
                                            std::int32_t iParam3, std::int32_t iParam4, const Text& strParam1,
                                            const Text& strParam2, const Text& strParam3, const Text& strParam4) {
  // The object serves only as a sign that Init managed to create it; the call below is static and
  // goes through the class. Without it the message is dropped with no log line.
  if (!mainJavaClass.IsSet()) return;
  Attempt("sending message " + std::to_string(iMsgId) + " to the main activity", [&] {
    javabridge::JavaClass::Find(kMainActivityClass)
        .CallStatic(kShellMessageMethod, iMsgId, iParam1, iParam2, iParam3, iParam4, strParam1, strParam2, strParam3,
                    strParam4);
  });
}

void SDKManager::Dispose() {
  // Only the publisher wrapper is disposed; the platform object, the share handler and the
  // activity object stay as they are.
  Attempt("disposing the publisher SDK", [] { ArdentSDKManager::Instance().Dispose(); });
}

}  // namespace Vesper
