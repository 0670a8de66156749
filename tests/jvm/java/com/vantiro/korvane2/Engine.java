package com.vantiro.korvane2;

/** Runs the game without a screen. All calls must come from one thread. */
public class Engine {
    public static native void setHosts(String time, String content, String policy, String matchServer);
    public static native boolean launch(String assetFolder, String dataFolder);
    public static native boolean frame();
    public static native void setInBackground(boolean inBackground);
    public static native void exit();
}
