package com.Larkspur.Fenwick;

import java.util.HashSet;
import java.util.Set;

/**
 * Desktop stand-in for the Android layer's runtime-permission helper. The granted set is what the
 * "user" has allowed; tests control it with grant/revokeAll. A request is recorded and, like a user
 * who has not answered yet, grants nothing.
 */
public final class RuntimePermissions {
    private static final Set<String> granted = new HashSet<>();

    private RuntimePermissions() {}

    public static synchronized boolean isGranted(String permission) {
        CallRecord.record("RuntimePermissions", "isGranted", permission);
        return granted.contains(permission);
    }

    public static synchronized void request(String permission) {
        CallRecord.record("RuntimePermissions", "request", permission);
    }

    public static synchronized void grant(String permission) {
        granted.add(permission);
    }

    public static synchronized void revokeAll() {
        granted.clear();
    }
}
