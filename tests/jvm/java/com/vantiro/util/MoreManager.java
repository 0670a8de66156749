package com.vantiro.util;

public class MoreManager {
    public static native int NativeMoreSet(String os, String imageType, String country, String appId, String unused,
                                           boolean upright);
    public static native int NativeInstallPackage(String name);
}
