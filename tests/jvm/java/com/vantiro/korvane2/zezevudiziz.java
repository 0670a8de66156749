package com.vantiro.korvane2;

/** The app's activity. */
public class zezevudiziz {
    public native void doneGooPlayMessage(byte[] message);
    public native void doneIntMessage(int letter, int value1, int value2, int value3);
    public native void doneLangageCode(int language);
    public native void doneCountryCode();
    public native void doneVerCode(String version);
    public native void donePlayId(String playerId);
    public native void doneGooPlayNation(String country);
    public native void doneGooPlayMyNation();
    public native void doneGooPlayEnemyName(String name);
    public native void doneGooPlayEnemyNation(String country);
    public native void doneEnemyBlockPos(String list);
    public native void doneInappList(String priceLabels);
    public native void doneAchievementList(String states);
}
