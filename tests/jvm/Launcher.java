import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/** Runs one check with the classes in a loader of their own, as an app's are: the system's cannot see them. */
public class Launcher {
    public static void main(String[] arguments) throws Exception {
        ClassLoader loader = new URLClassLoader(new URL[] {Path.of(arguments[0]).toUri().toURL()});
        Class<?> checks = loader.loadClass("check.Checks");
        Object instance = checks.getConstructor(String.class, String.class).newInstance(arguments[2], arguments[3]);
        checks.getMethod(arguments[1]).invoke(instance);
    }
}
