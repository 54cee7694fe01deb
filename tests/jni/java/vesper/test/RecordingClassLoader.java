package vesper.test;

import java.util.ArrayList;
import java.util.List;

/** A class loader that records the names it was asked for and leaves the loading to its parent. */
public class RecordingClassLoader extends ClassLoader {
    private static final List<String> requested = new ArrayList<>();

    public RecordingClassLoader() {
        super(ClassLoader.getSystemClassLoader());
    }

    @Override
    public Class<?> loadClass(String name) throws ClassNotFoundException {
        synchronized (requested) {
            requested.add(name);
        }
        return super.loadClass(name);
    }

    public static String requested() {
        synchronized (requested) {
            return String.join(",", requested);
        }
    }
}
