package com.Larkspur.Fenwick;

/**
 * Exercises the JVM's implicit null checks (hardware faults turned into NullPointerException),
 * to prove that they still work when another runtime with its own fault handlers shares the process.
 */
public final class NullChecks {
    private static final class Box {
        int value;
    }

    private static Box nothing;

    private NullChecks() {}

    /** Dereferences null `rounds` times, catching each NullPointerException, then collects garbage; returns how many were caught. */
    public static int catchNullPointers(int rounds) {
        int caught = 0;
        for (int i = 0; i < rounds; i++) {
            try {
                nothing.value += i;
            } catch (NullPointerException expected) {
                caught++;
            }
        }
        System.gc();
        return caught;
    }
}
