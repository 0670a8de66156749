package check;

import java.util.stream.Collectors;

/** What HostProbe.cpp calls. */
class Probe {
    static volatile Thread caller;

    static native String findFaults();

    static String echo(String text) { return text; }
    static String units(String text) {
        return text.chars().mapToObj(Integer::toHexString).collect(Collectors.joining(" "));
    }
    static String halfAPair() { return "\ud83d"; }
    static String noText() { return null; }
    static String fail() { throw new IllegalStateException(); }
    static boolean not(boolean flag) { return !flag; }
    static void nothing() { caller = Thread.currentThread(); }

    static int sum(byte[] bytes, int start) {
        for (byte value : bytes)
            start += value;
        return start;
    }

    static class FailsToInitialise {
        static final String TEXT = fail();

        static void nothing() {}
    }
}
