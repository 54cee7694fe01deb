// The SDK manager against the Java stand-ins (main activity, publisher activity, permission helper),
// with Main's channel and environment set as a build would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/EngineFixture.h"
#include "jni/JavaClass.h"
#include "launch/Main.h"
#include "platform/ArdentSDKManager.h"
#include "platform/JavaCallRecord.h"
#include "support/LogCapture.h"
#include "platform/SDKManager.h"
#include "sdk/CrashReporter.h"
#include "sdk/SharingComponent.h"
#include "sdk/StoreLogin.h"

namespace {

using LogRecorder = testing_support::LogCapture;
using platform_tests::TakeJavaCalls;
using Vesper::ArdentSDKManager;
using Vesper::Main;
using Vesper::SDKManager;

constexpr const char* kClientId = "abcdefghij12345678";

// Replaces the whole set of grants, so nothing granted earlier carries over. The tests read the
// Java call record after this without clearing it, so revokeAll and grant must leave no lines
// there.
void SetGrantedPermissions(std::initializer_list<const char*> permissions) {
  const javabridge::JavaClass helper = javabridge::JavaClass::Find("com.Larkspur.Fenwick.RuntimePermissions");
  helper.CallStatic("revokeAll");
  for (const char* permission : permissions) helper.CallStatic("grant", permission);
}

// The managers, the crash reporter and the store login are shared by the whole process, so the
// constructor puts them back to a fresh state before a test uses them. Main and the sharing
// component are placed in the scene first, on the objects "Main" and "Updater".
struct SDKManagerFixture : testing_support::EngineFixture {
  SDKManagerFixture()
      : log(*engine),
        main(scene().CreateObject("Main").AddComponent<Main>()),
        sharing(scene().CreateObject("Updater").AddComponent<sdk::SharingComponent>()) {
    SDKManager::Release();
    ArdentSDKManager::Release();
    sdk::CrashReporter::Shared().Reset();
    sdk::StoreLogin::Shared().Reset();
    SetGrantedPermissions({});
    engine->settings()["storeLogin"]["clientId"] = kClientId;
    // Drops the calls recorded so far, so that a test reads just its own.
    TakeJavaCalls();
    // Fetched after Release, so that the pointer belongs to the instance this test works with.
    sdkManager = &SDKManager::Instance();
  }
  // The body runs before the members and the engine are destroyed, so both SDKs are reset while
  // the engine still exists.
  ~SDKManagerFixture() {
    sdk::CrashReporter::Shared().Reset();
    sdk::StoreLogin::Shared().Reset();
  }

  // Holds plain Log records alone; warnings and errors are left out.
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> lines;
    for (const auto& record : log.OfType(engine::LogType::Log)) lines.push_back(record.message);
    return lines;
  }

  LogRecorder log;
  Main& main;
  sdk::SharingComponent& sharing;
  SDKManager* sdkManager = nullptr;
};

TEST(SDKManager, InitCreatesTheHiddenPlatformObjectOnceAndAMainActivityObjectEachTime) {
  SDKManagerFixture f;
  f.sdkManager->Init(Main::ChannelType::TapTap);
  engine::SceneObject* platform = f.engine->scenes().FindObject("PlatformObject");
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->hideFlags(), engine::HideFlags::HideAndDontSave);
  // Pins the number as well as the name, so renumbering the enum fails here.
  EXPECT_EQ(static_cast<int>(platform->hideFlags()), 61);
  EXPECT_EQ(&platform->scene(), &f.engine->scenes().persistentScene());  // survives scene changes
  EXPECT_EQ(f.sdkManager->m_PlatformScript.get(), platform->GetComponent<PlatformScript>());
  EXPECT_EQ(f.sdkManager->appChannel(), Main::ChannelType::TapTap);

  // The second Init passes another channel on purpose. The object must stay the same one and the
  // first channel must remain, while Java still gets a new activity object.
  f.sdkManager->Init(Main::ChannelType::Official);
  EXPECT_EQ(f.engine->scenes().FindObject("PlatformObject"), platform);
  EXPECT_EQ(f.sdkManager->appChannel(), Main::ChannelType::TapTap);
  // The record has a newline between lines and none after the last, so two calls hold one newline.
  // The counts in the tests below rest on this.
  EXPECT_EQ(TakeJavaCalls(), "MainActivity.<init>()\nMainActivity.<init>()");
}

TEST(SDKManager, TheNumberedMessageReachesTheMainActivityOnlyAfterInit) {
  SDKManagerFixture f;
  // Before Init there is no main activity object to call, so the message is dropped without a
  // trace in the record.
  f.sdkManager->SendShellMessageToPlatform(5, 1, 2, 3, 4, "a", std::nullopt, "another text", "");
  EXPECT_EQ(TakeJavaCalls(), "");
  f.sdkManager->Init(Main::ChannelType::Official);
  // Init has recorded the activity's constructor; that line is taken away so that the next read
  // holds the message alone.
  TakeJavaCalls();
  f.sdkManager->SendShellMessageToPlatform(5, 1, 2, 3, 4, "a", std::nullopt, "another text", "");
  // The missing string arrives in Java as null and the empty one as an empty String; the two must
  // not be merged.
  EXPECT_EQ(
      TakeJavaCalls(),
      R"(MainActivity.receiveShellMessage(int 5, int 1, int 2, int 3, int 4, String "a", null, String "another text", String ""))");
}

TEST(SDKManager, MessagesFromAndroidReachThePlatformScriptItCreated) {
  SDKManagerFixture f;
  f.sdkManager->Init(Main::ChannelType::Official);
  std::vector<int> taken;
  // The script exists only after Init, so the callback is set here. Nothing in this test installs
  // the delivery itself, so it also shows that the way from Java is already connected by then.
  f.sdkManager->m_PlatformScript->messageTaken = [&](const PlatformScript::PlatformMsg& m) {
    taken.push_back(m.iMsgId);
  };
  javabridge::JavaClass::Find("com.Larkspur.Fenwick.ShellMessages")
      .CallStatic(
          "send", "PlatformObject", "OnMessage",
          R"({"iMsgId":2,"iPararm1":0,"iPararm2":0,"iPararm3":0,"strParam1":"code","strParam2":"","strParam3":""})");
  f.Frame();
  EXPECT_EQ(taken, std::vector<int>{2});
}

TEST(SDKManager, DecliningThePolicyLeavesEverySdkOff) {
  SDKManagerFixture f;
  // On this channel an accepted policy would start the store login, so finding it off below is due
  // to the refusal and not to the channel.
  f.main.AppChannel = Main::ChannelType::TapTap;
  f.sdkManager->Init(Main::ChannelType::TapTap);
  TakeJavaCalls();
  f.sdkManager->SetSharingPolicy(false);
  EXPECT_FALSE(f.sharing.policyGranted());
  EXPECT_FALSE(f.sharing.shareResultHandler);
  EXPECT_FALSE(f.sdkManager->sharingComponent);
  EXPECT_FALSE(sdk::CrashReporter::Shared().uncaughtExceptionHandlerEnabled());
  EXPECT_FALSE(sdk::StoreLogin::Shared().initialised());
  EXPECT_EQ(TakeJavaCalls(), "");
}

TEST(SDKManager, AcceptingThePolicySwitchesTheSdksOnPerChannelAndEnvironment) {
  struct Case {
    Main::ChannelType channel;
    Main::BaseUrlType environment;
    bool crashDebugMode;
    bool storeLogin;
  };
  // The crash reporter's debug mode follows the environment and the store login follows the
  // channel. The four rows are the four combinations of the two, so neither result can be taken
  // from the wrong setting unnoticed.
  const Case cases[] = {
      {Main::ChannelType::Official, Main::BaseUrlType::Product, false, false},
      {Main::ChannelType::TapTap, Main::BaseUrlType::Develop, true, true},
      {Main::ChannelType::Official, Main::BaseUrlType::Develop, true, false},
      {Main::ChannelType::TapTap, Main::BaseUrlType::Product, false, true},
  };
  for (const Case& c : cases) {
    // A new fixture for each case resets the shared SDK state; otherwise a store login started by
    // one case would still be on in the next.
    SDKManagerFixture f;
    // The trace number shows the channel in the tens and the environment in the units.
    SCOPED_TRACE(static_cast<int>(c.channel) * 10 + static_cast<int>(c.environment));
    f.main.AppChannel = c.channel;
    f.main.baseUrlType = c.environment;
    // Init gets the same channel in each case, while Main's AppChannel varies. The store login
    // must therefore follow Main: in the second case it starts although Init was given Official.
    f.sdkManager->Init(Main::ChannelType::Official);
    TakeJavaCalls();
    f.sdkManager->SetSharingPolicy(true);

    EXPECT_EQ(f.sdkManager->sharingComponent.get(), &f.sharing);
    EXPECT_TRUE(f.sharing.policyGranted());
    EXPECT_TRUE(f.sharing.shareResultHandler);
    EXPECT_EQ(sdk::CrashReporter::Shared().debugMode(), c.crashDebugMode);
    EXPECT_TRUE(sdk::CrashReporter::Shared().uncaughtExceptionHandlerEnabled());
    EXPECT_EQ(sdk::StoreLogin::Shared().initialised(), c.storeLogin);
    if (c.storeLogin) {
      EXPECT_EQ(sdk::StoreLogin::Shared().clientId(), kClientId);
    }
    // Creating the wrapper makes one publisher activity object, the explicit Init a second one.
    const std::string calls = TakeJavaCalls();
    // The text after '#' is left out of the comparison; just the class name in front of it is
    // checked. Two recorded lines give the one newline counted next.
    EXPECT_EQ(calls.substr(0, calls.find('#')), "ArdentActivity");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
    EXPECT_TRUE(f.log.OfType(engine::LogType::Error).empty());
  }
}

TEST(SDKManager, AcceptingThePolicyTwiceRepeatsItsSteps) {
  SDKManagerFixture f;
  f.main.AppChannel = Main::ChannelType::TapTap;
  // The first acceptance creates the wrapper and calls its Init, two activity objects; the second
  // finds the wrapper there and adds one more.
  f.sdkManager->SetSharingPolicy(true);
  f.sdkManager->SetSharingPolicy(true);
  EXPECT_EQ(sdk::StoreLogin::Shared().initCount(), 2);
  const std::string calls = TakeJavaCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 2) << calls;  // three activity objects
}

TEST(SDKManager, AMissingOrInvalidStoreLoginClientIdIsAnErrorAndTheStoreLoginStaysOff) {
  // The three values are JSON null, a text that is not a valid id, and a number. A wrong type must
  // lead to the same logged error as a wrong text, not to an exception.
  for (const nlohmann::json& clientId : {nlohmann::json(), nlohmann::json("short"), nlohmann::json(17)}) {
    SDKManagerFixture f;
    // Replaces the valid id that the fixture has put in the settings.
    f.engine->settings()["storeLogin"]["clientId"] = clientId;
    f.main.AppChannel = Main::ChannelType::TapTap;
    f.sdkManager->SetSharingPolicy(true);
    EXPECT_FALSE(sdk::StoreLogin::Shared().initialised());
    const auto errors = f.log.OfType(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u) << clientId;
    EXPECT_EQ(errors[0].message,
              "SDKManager: the setting storeLogin.clientId holds no valid client id; the store login stays off");
  }
}

TEST(SDKManager, WithoutTheUpdatersSharingComponentTheOtherSdksStillStart) {
  SDKManagerFixture f;
  // From here on f.sharing must not be used, because its object is gone. The missing component
  // costs one error record, and the crash reporter and the publisher activity still start.
  f.engine->DestroyImmediate(f.sharing.sceneObject());
  f.sdkManager->SetSharingPolicy(true);
  ASSERT_EQ(f.log.OfType(engine::LogType::Error).size(), 1u);
  EXPECT_TRUE(sdk::CrashReporter::Shared().uncaughtExceptionHandlerEnabled());
  EXPECT_NE(TakeJavaCalls(), "");
}

TEST(SDKManager, ShareResultsAreLoggedByState) {
  struct Case {
    sdk::ShareResponseState state;
    nlohmann::json result;
    std::vector<std::string> lines;
  };
  // Success gives two lines, a heading and the result as JSON. A failure without "stack" and "msg"
  // prints them as empty text. In the case with the byte FF, that byte comes out as EF BF BD, the
  // UTF-8 form of the replacement character. The two Begin states log nothing.
  const Case cases[] = {
      {sdk::ShareResponseState::Success,
       {{"url", "https://example.invalid/s/1"}},
       {"share successfully - share result :", R"({"url":"https://example.invalid/s/1"})"}},
      {sdk::ShareResponseState::Fail,
       {{"stack", "at Share()"}, {"msg", "no network"}},
       {"fail! throwable stack = at Share(); error msg = no network"}},
      {sdk::ShareResponseState::Fail, nlohmann::json::object(), {"fail! throwable stack = ; error msg = "}},
      // Bytes that are not UTF-8 are replaced in the log line, not thrown back into the SDK.
      {sdk::ShareResponseState::Success,
       {{"title", std::string("bad \xff byte")}},
       {"share successfully - share result :", "{\"title\":\"bad \xEF\xBF\xBD byte\"}"}},
      {sdk::ShareResponseState::Cancel, nlohmann::json::object(), {"cancel !"}},
      {sdk::ShareResponseState::Begin, nlohmann::json::object(), {}},
      {sdk::ShareResponseState::BeginUpload, nlohmann::json::object(), {}},
  };
  for (const Case& c : cases) {
    SDKManagerFixture f;
    // Accepting the policy sets the handler that the report below goes through.
    f.sdkManager->SetSharingPolicy(true);
    // Accepting the policy may log lines of its own; they are counted first and skipped in the
    // comparison.
    const std::size_t before = f.InfoLines().size();
    f.sharing.ReportShareResult(1, c.state, 22, c.result);
    const std::vector<std::string> lines = f.InfoLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), c.lines) << static_cast<int>(c.state);
  }
}

TEST(SDKManager, ThePrivacyPolicyRequestsEachPermissionNotYetGrantedInOrder) {
  SDKManagerFixture f;
  SetGrantedPermissions(
      {"android.permission.INTERNET", "android.permission.READ_LOGS", "android.permission.GET_TASKS"});
  f.sdkManager->ShowPrivacyPolicy();
  std::string requested;
  // The added newline ends the last line too, so the loop finds it like the others and the newline
  // count equals the number of calls.
  std::string calls = TakeJavaCalls() + "\n";
  for (std::size_t at = 0, end; (end = calls.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = calls.substr(at, end - at);
    // "RuntimePermissions.request(" is 27 characters long, so the argument starts at 27. Taking
    // size - 28 characters also leaves off the closing bracket: a line of 29 characters gives an
    // argument of one.
    if (line.starts_with("RuntimePermissions.request(")) requested += line.substr(27, line.size() - 28) + "\n";
  }
  EXPECT_EQ(requested,
            "String \"android.permission.READ_PHONE_STATE\"\n"
            "String \"android.permission.ACCESS_NETWORK_STATE\"\n"
            "String \"android.permission.ACCESS_WIFI_STATE\"\n"
            "String \"android.permission.ACCESS_FINE_LOCATION\"\n"
            "String \"android.permission.SYSTEM_ALERT_WINDOW\"\n"
            "String \"android.permission.RECEIVE_SMS\"\n"
            "String \"android.permission.CHANGE_NETWORK_STATE\"\n"
            "String \"android.permission.READ_EXTERNAL_STORAGE\"\n"
            "String \"android.permission.WRITE_EXTERNAL_STORAGE\"\n");
  // Three of the twelve permissions are granted above, which leaves nine requests beside the
  // twelve queries, 21 lines in all.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 12 + 9);  // a query for each of the twelve
}

TEST(SDKManager, TheStoragePolicyIsGrantedOrRequested) {
  SDKManagerFixture f;
  SetGrantedPermissions({"android.permission.READ_EXTERNAL_STORAGE"});
  EXPECT_TRUE(f.sdkManager->CheckStoragePolicy());
  EXPECT_EQ(TakeJavaCalls(), R"(RuntimePermissions.isGranted(String "android.permission.READ_EXTERNAL_STORAGE"))");
  // The write permission does not stand in for the read permission. The call asks for the missing
  // one and still returns false.
  SetGrantedPermissions({"android.permission.WRITE_EXTERNAL_STORAGE"});
  EXPECT_FALSE(f.sdkManager->CheckStoragePolicy());
  EXPECT_EQ(TakeJavaCalls(),
            "RuntimePermissions.isGranted(String \"android.permission.READ_EXTERNAL_STORAGE\")\n"
            "RuntimePermissions.request(String \"android.permission.READ_EXTERNAL_STORAGE\")");
}

TEST(SDKManager, DisposeCreatesThePublisherWrapperIfNeededAndDoesNothingElse) {
  SDKManagerFixture f;
  f.sdkManager->Dispose();
  const std::string calls = TakeJavaCalls();
  EXPECT_TRUE(calls.starts_with("ArdentActivity#")) << calls;
  EXPECT_TRUE(calls.ends_with(".<init>()")) << calls;
  // No newline means a single line: the wrapper's one activity object and no further call.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 0);
  // The wrapper exists by now, so a second Dispose has nothing to create and leaves the record
  // empty.
  f.sdkManager->Dispose();
  EXPECT_EQ(TakeJavaCalls(), "");
}

}  // namespace
