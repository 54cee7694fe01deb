#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jni/JavaObject.h"
#include "common/Singleton.h"

namespace Vesper {

// Forwards the module's account, economy and gameplay reports to the publisher's SDK: each call is one
// Java instance method of the same name on the publisher activity object, with the arguments in order
// (int -> int, double -> double, bool -> boolean, text -> String, an unset text -> null). No queueing,
// no validation, no results; a failure on the Java side comes back as the bridge's exception.
class ArdentSDKManager : public Singleton<ArdentSDKManager> {
 public:
  using Text = std::optional<std::string>;

  static constexpr std::string_view kActivityClass = "com.Larkspur.Fenwick.ArdentActivity";

  // The publisher activity object that receives every call.
  javabridge::JavaObject ArdentJavaClass;

  // Makes a new activity object (replacing any earlier one).
  void Init() override;
  void Dispose() override {}

  void onLogin(const Text& userName, const Text& userType, const Text& userid, std::int32_t uselevel,
               const Text& userviplev);
  void onLogout();
  void onRegister(const Text& userName, const Text& userType);
  void createRole(const Text& userName, const Text& areaName, const Text& userRoleId);
  void onGetItem(const Text& itemName, std::int32_t itemnum, const Text& itemtype);
  void onConsumeItem(const Text& itemName, std::int32_t itemnum, const Text& itemtype);
  void onGetCurrency(const Text& type, double num);
  void onConsumeCurrency(const Text& type, double num);
  void onRecharge(double payPrice, double currencyNum, const Text& orderId, const Text& rechargeType);
  void updateUserInfo(const Text& username, const Text& usertype, std::int32_t uselevel, const Text& userviplev);
  void setCustomEvent(const Text& eventID, const Text& eventVal, const Text& customID, const Text& customVal,
                      const Text& value);
  void gameLevel(std::int32_t isSuccess, const Text& level);
  void gameTask(const Text& taskName, const Text& taskType);
  void gameStart();
  void onBtnPress(const Text& btnName, const Text& btnLocation);
  void synchronizationSend(bool synSend);
};

}  // namespace Vesper
