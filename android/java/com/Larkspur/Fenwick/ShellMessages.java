package com.Larkspur.Fenwick;

/**
 * The Android layer's way to send a message to a named receiver of the native shell
 * (e.g. target "PlatformObject", method "OnMessage", a JSON text). Bound by the shell at start-up.
 */
public final class ShellMessages {
    private ShellMessages() {}

    public static native void send(String target, String method, String argument);

    /** Sends from a new Java thread and waits for it, as the Android layer's callbacks do. */
    public static void sendFromJavaThread(String target, String method, String argument) throws InterruptedException {
        Thread sender = new Thread(() -> send(target, method, argument), "android-callback");
        sender.start();
        sender.join();
    }
}
