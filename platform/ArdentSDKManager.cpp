/*
 * Builds one Java activity object and turns every report into a call by method name on it. Init
 * has to run before the first report, because all of them go through the object it stores in
 * ArdentJavaClass. Method names are plain strings looked up at run time, so a rename on the Java
 * side shows up only when that report is made.
 */
#include "platform/ArdentSDKManager.h"

#include "jni/JavaClass.h"

namespace Vesper {

// The assignment comes after the class lookup and the construction, so an exception from either
// leaves the earlier object in place.
void ArdentSDKManager::Init() { ArdentJavaClass = javabridge::JavaClass::Find(kActivityClass).NewObject(); }

// Argument order is the contract with the Java method: swapped texts would still compile and
// arrive under the wrong meaning.
void ArdentSDKManager::onLogin(const Text& userName, const Text& userType, const Text& userid, std::int32_t uselevel,
                               const Text& userviplev) {
  ArdentJavaClass.Call("onLogin", userName, userType, userid, uselevel, userviplev);
}

void ArdentSDKManager::onLogout() { ArdentJavaClass.Call("onLogout"); }

void ArdentSDKManager::onRegister(const Text& userName, const Text& userType) {
  ArdentJavaClass.Call("onRegister", userName, userType);
}

void ArdentSDKManager::createRole(const Text& userName, const Text& areaName, const Text& userRoleId) {
  ArdentJavaClass.Call("createRole", userName, areaName, userRoleId);
}

void ArdentSDKManager::onGetItem(const Text& itemName, std::int32_t itemnum, const Text& itemtype) {
  ArdentJavaClass.Call("onGetItem", itemName, itemnum, itemtype);
}

void ArdentSDKManager::onConsumeItem(const Text& itemName, std::int32_t itemnum, const Text& itemtype) {
  ArdentJavaClass.Call("onConsumeItem", itemName, itemnum, itemtype);
}

void ArdentSDKManager::onGetCurrency(const Text& type, double num) { ArdentJavaClass.Call("onGetCurrency", type, num); }

void ArdentSDKManager::onConsumeCurrency(const Text& type, double num) {
  ArdentJavaClass.Call("onConsumeCurrency", type, num);
}

// Two doubles stand side by side, so onRecharge(6.0, 60.0, ...) passes 6.0 as payPrice and 60.0 as
// currencyNum; reversing them raises no error here.
void ArdentSDKManager::onRecharge(double payPrice, double currencyNum, const Text& orderId, const Text& rechargeType) {
  ArdentJavaClass.Call("onRecharge", payPrice, currencyNum, orderId, rechargeType);
}

void ArdentSDKManager::updateUserInfo(const Text& username, const Text& usertype, std::int32_t uselevel,
                                      const Text& userviplev) {
  ArdentJavaClass.Call("updateUserInfo", username, usertype, uselevel, userviplev);
}

void ArdentSDKManager::setCustomEvent(const Text& eventID, const Text& eventVal, const Text& customID,
                                      const Text& customVal, const Text& value) {
  ArdentJavaClass.Call("setCustomEvent", eventID, eventVal, customID, customVal, value);
}

// isSuccess travels as an int, not a boolean, so a value such as 2 reaches Java unchanged.
void ArdentSDKManager::gameLevel(std::int32_t isSuccess, const Text& level) {
  ArdentJavaClass.Call("gameLevel", isSuccess, level);
}

void ArdentSDKManager::gameTask(const Text& taskName, const Text& taskType) {
  ArdentJavaClass.Call("gameTask", taskName, taskType);
}

void ArdentSDKManager::gameStart() { ArdentJavaClass.Call("gameStart"); }

void ArdentSDKManager::onBtnPress(const Text& btnName, const Text& btnLocation) {
  ArdentJavaClass.Call("onBtnPress", btnName, btnLocation);
}

void ArdentSDKManager::synchronizationSend(bool synSend) { ArdentJavaClass.Call("synchronizationSend", synSend); }

}  // namespace Vesper
