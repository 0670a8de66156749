package com.vantiro.util;

/** Lacks cross_getLanguage on purpose, as this package lacks GdprManager and AgreeManager. */
public class CrossManager {
    public static native int NativeCrossSet(String text1, String text2, String text3, int number1, String text4,
                                            String text5, int number2);

    static String cross_getCountry() { return "Ísland😀"; }
}
