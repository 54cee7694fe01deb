package vesper.test;

import java.lang.management.ManagementFactory;

/** Java side of the bridge's tests: methods of every kind the bridge passes and returns. */
public class JniProbe {
    private static int constructed;
    private String remembered;

    public JniProbe() {
        constructed++;
    }

    public static int constructedCount() {
        return constructed;
    }

    /** The Java kinds and values that arrived, e.g. "int 7, double 2.5, boolean true, String \"x\"". */
    public static String kinds(int i, double d, boolean b, String s) {
        return "int " + i + ", double " + d + ", boolean " + b + ", " + (s == null ? "null" : "String \"" + s + "\"");
    }

    public static int add(int a, int b) {
        return a + b;
    }

    public static double half(double value) {
        return value / 2;
    }

    public static boolean not(boolean value) {
        return !value;
    }

    public static String echo(String text) {
        return text;
    }

    public static int utf16Length(String text) {
        return text.length();
    }

    /** The code points of `text` in hex, to check what reached Java independently of the way back. */
    public static String codePoints(String text) {
        StringBuilder out = new StringBuilder();
        text.codePoints().forEach(c -> out.append(out.length() == 0 ? "" : " ").append(Integer.toHexString(c)));
        return out.toString();
    }

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }

    public static void failWithoutMessage() {
        throw new UnsupportedOperationException();
    }

    public void remember(String text) {
        remembered = text;
    }

    public String recalled() {
        return remembered;
    }

    /** Threads attached from native code that are still attached. */
    public static int attachedNativeThreads() {
        int count = 0;
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().equals("vesper-native")) count++;
        }
        return count;
    }

    public static String vmArguments() {
        return String.join(" ", ManagementFactory.getRuntimeMXBean().getInputArguments());
    }
}
