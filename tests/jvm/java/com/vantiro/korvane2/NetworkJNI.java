package com.vantiro.korvane2;

import check.Calls;

public class NetworkJNI {
    static void doJniMessage(int code, int value, int value2) { Calls.record("doJniMessage", code, value, value2); }
    static void doMsgToast(String text) { Calls.record("doMsgToast", text); }
    static void doStringMessage(int id, String text) { Calls.record("doStringMessage", id, text); }

    static void doSaveGame_SaveInfo(int slot, String snapshot, String path) {
        Calls.record("doSaveGame_SaveInfo", slot, snapshot, path);
    }

    static void doAnalytics_ScreenName(String name) {
        Calls.record("doAnalytics_ScreenName", name);
        throw new IllegalStateException("the game must shrug this off");
    }
}
