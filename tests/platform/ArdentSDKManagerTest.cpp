// The publisher SDK calls against the Java stand-in, which records the Java kind and value of every
// argument it received.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ArdentSDKManager.h"
#include "platform/JavaCallRecord.h"

namespace {

using platform_tests::TakeJavaCalls;
using Vesper::ArdentSDKManager;

// The receiver name ("ArdentActivity#3") from the constructor's record "ArdentActivity#3.<init>()".
std::string ReceiverOf(const std::string& constructed) { return constructed.substr(0, constructed.find('.')); }

// Makes each call and compares the whole Java record, so a wrong overload, such as an int arriving
// as a double, fails even when the value looks the same.
TEST(ArdentSDKManager, EveryCallReachesTheActivityWithItsExactJavaArgumentTypes) {
  // Drops an instance left by an earlier test, so that Instance() below has to construct the Java
  // object and leave a constructor record to read.
  ArdentSDKManager::Release();
  // Taking the records also clears them; this throws away whatever came before.
  TakeJavaCalls();
  ArdentSDKManager& ardent = ArdentSDKManager::Instance();
  // The number after # is not fixed, so the name is read from the record instead of being written
  // into the expectations.
  const std::string receiver = ReceiverOf(TakeJavaCalls());
  ASSERT_NE(receiver.find("ArdentActivity#"), std::string::npos);

  struct Case {
    std::function<void()> call;
    std::string arrived;
  };
  // An absent optional must arrive as Java null, while "" must arrive as an empty String.
  const Case cases[] = {
      {[&] { ardent.onLogin("Quill", "guest", "u-17", 12, "v3"); },
       R"(onLogin(String "Quill", String "guest", String "u-17", int 12, String "v3"))"},
      {[&] { ardent.onLogout(); }, "onLogout()"},
      {[&] { ardent.onRegister("Quill", std::nullopt); }, R"(onRegister(String "Quill", null))"},
      {[&] { ardent.createRole("Quill", "东区", "r-9"); },
       R"(createRole(String "Quill", String "东区", String "r-9"))"},
      {[&] { ardent.onGetItem("gem", 3, "currency"); }, R"(onGetItem(String "gem", int 3, String "currency"))"},
      {[&] { ardent.onConsumeItem("gem", -1, ""); }, R"(onConsumeItem(String "gem", int -1, String ""))"},
      {[&] { ardent.onGetCurrency("gold", 12.5); }, R"(onGetCurrency(String "gold", double 12.5))"},
      {[&] { ardent.onConsumeCurrency("gold", 0.0); }, R"(onConsumeCurrency(String "gold", double 0.0))"},
      {[&] { ardent.onRecharge(6.0, 60.0, "A-1", std::nullopt); },
       R"(onRecharge(double 6.0, double 60.0, String "A-1", null))"},
      {[&] { ardent.updateUserInfo("Quill", "bound", 13, "v4"); },
       R"(updateUserInfo(String "Quill", String "bound", int 13, String "v4"))"},
      {[&] { ardent.setCustomEvent("e1", "open", std::nullopt, "c", "1"); },
       R"(setCustomEvent(String "e1", String "open", null, String "c", String "1"))"},
      {[&] { ardent.gameLevel(1, "level-3"); }, R"(gameLevel(int 1, String "level-3"))"},
      {[&] { ardent.gameTask("daily", "win"); }, R"(gameTask(String "daily", String "win"))"},
      {[&] { ardent.gameStart(); }, "gameStart()"},
      {[&] { ardent.onBtnPress("shop", "lobby/top"); }, R"(onBtnPress(String "shop", String "lobby/top"))"},
      {[&] { ardent.synchronizationSend(false); }, "synchronizationSend(boolean false)"},
  };
  for (const Case& c : cases) {
    c.call();
    // Equality on the full text also proves that the call caused no second Java call.
    EXPECT_EQ(TakeJavaCalls(), receiver + "." + c.arrived);
  }
}

TEST(ArdentSDKManager, InitReplacesTheActivityObjectAndDisposeDoesNothing) {
  ArdentSDKManager::Release();
  ArdentSDKManager& ardent = ArdentSDKManager::Instance();
  const std::string first = ReceiverOf(TakeJavaCalls());
  // Init constructs a new Java object, so its record carries a new receiver name.
  ardent.Init();
  const std::string second = ReceiverOf(TakeJavaCalls());
  EXPECT_NE(first, second);
  ardent.Dispose();
  ardent.gameStart();
  // Nothing is taken between Dispose and this line, so a Java call made by Dispose would show up
  // here. The receiver is still the object from Init.
  EXPECT_EQ(TakeJavaCalls(), second + ".gameStart()");
}

}  // namespace
