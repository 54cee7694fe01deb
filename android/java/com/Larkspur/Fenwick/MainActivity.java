package com.Larkspur.Fenwick;

/**
 * Desktop stand-in for the app's main Android activity: receives the shell's numbered messages.
 */
public class MainActivity {
    public MainActivity() {
        CallRecord.record("MainActivity", "<init>");
    }

    /** One numbered message from the shell: id, four numbers, four texts (any of them may be null). */
    public static void receiveShellMessage(int iMsgId, int iParam1, int iParam2, int iParam3, int iParam4,
                                           String strParam1, String strParam2, String strParam3,
                                           String strParam4) {
        CallRecord.record("MainActivity", "receiveShellMessage", iMsgId, iParam1, iParam2, iParam3, iParam4,
                strParam1, strParam2, strParam3, strParam4);
    }
}
