package com.Larkspur.Fenwick;

import java.util.ArrayList;
import java.util.List;

/**
 * Desktop record of every call the stand-ins receive, so that tests read back on the Java side
 * exactly what arrived. One line per call: "Receiver.method(int 1, String \"x\", null)".
 * Values arrive boxed through Object..., so the Java kind of each argument is kept:
 * Integer -> int, Double -> double, Boolean -> boolean; a Java null is written as null.
 */
public final class CallRecord {
    private static final List<String> calls = new ArrayList<>();

    private CallRecord() {}

    public static synchronized void record(String receiver, String method, Object... args) {
        StringBuilder line = new StringBuilder(receiver).append('.').append(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(", ");
            line.append(describe(args[i]));
        }
        calls.add(line.append(')').toString());
    }

    /** Every recorded call since the last take, one per line, oldest first; clears the record. */
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static synchronized void clear() {
        calls.clear();
    }

    static String describe(Object value) {
        if (value == null) return "null";
        if (value instanceof Integer) return "int " + value;
        if (value instanceof Double) return "double " + value;
        if (value instanceof Boolean) return "boolean " + value;
        if (value instanceof String) return "String " + quote((String) value);
        return value.getClass().getName() + " " + value;
    }

    private static String quote(String text) {
        StringBuilder out = new StringBuilder("\"");
        for (char c : text.toCharArray()) {
            switch (c) {
                case '\\': out.append("\\\\"); break;
                case '"': out.append("\\\""); break;
                case '\n': out.append("\\n"); break;
                default: out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
