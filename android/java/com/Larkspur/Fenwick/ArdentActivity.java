package com.Larkspur.Fenwick;

import java.util.concurrent.atomic.AtomicInteger;

/**
 * Desktop stand-in for the publisher SDK's activity class. Each object is numbered in creation order
 * ("ArdentActivity#1", "#2", ...) so that tests see which object received a call.
 */
public class ArdentActivity {
    private static final AtomicInteger created = new AtomicInteger();
    private final String receiver;

    public ArdentActivity() {
        receiver = "ArdentActivity#" + created.incrementAndGet();
        CallRecord.record(receiver, "<init>");
    }

    public void onLogin(String userName, String userType, String userid, int uselevel, String userviplev) {
        CallRecord.record(receiver, "onLogin", userName, userType, userid, uselevel, userviplev);
    }

    public void onLogout() {
        CallRecord.record(receiver, "onLogout");
    }

    public void onRegister(String userName, String userType) {
        CallRecord.record(receiver, "onRegister", userName, userType);
    }

    public void createRole(String userName, String areaName, String userRoleId) {
        CallRecord.record(receiver, "createRole", userName, areaName, userRoleId);
    }

    public void onGetItem(String itemName, int itemnum, String itemtype) {
        CallRecord.record(receiver, "onGetItem", itemName, itemnum, itemtype);
    }

    public void onConsumeItem(String itemName, int itemnum, String itemtype) {
        CallRecord.record(receiver, "onConsumeItem", itemName, itemnum, itemtype);
    }

    public void onGetCurrency(String type, double num) {
        CallRecord.record(receiver, "onGetCurrency", type, num);
    }

    public void onConsumeCurrency(String type, double num) {
        CallRecord.record(receiver, "onConsumeCurrency", type, num);
    }

    public void onRecharge(double payPrice, double currencyNum, String orderId, String rechargeType) {
        CallRecord.record(receiver, "onRecharge", payPrice, currencyNum, orderId, rechargeType);
    }

    public void updateUserInfo(String username, String usertype, int uselevel, String userviplev) {
        CallRecord.record(receiver, "updateUserInfo", username, usertype, uselevel, userviplev);
    }

    public void setCustomEvent(String eventID, String eventVal, String customID, String customVal, String value) {
        CallRecord.record(receiver, "setCustomEvent", eventID, eventVal, customID, customVal, value);
    }

    public void gameLevel(int isSuccess, String level) {
        CallRecord.record(receiver, "gameLevel", isSuccess, level);
    }

    public void gameTask(String taskName, String taskType) {
        CallRecord.record(receiver, "gameTask", taskName, taskType);
    }

    public void gameStart() {
        CallRecord.record(receiver, "gameStart");
    }

    public void onBtnPress(String btnName, String btnLocation) {
        CallRecord.record(receiver, "onBtnPress", btnName, btnLocation);
    }

    public void synchronizationSend(boolean synSend) {
        CallRecord.record(receiver, "synchronizationSend", synSend);
    }
}
