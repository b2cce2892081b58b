package com.oxbirch.glimmerparlour.tests;

/** A host helper whose methods have the table's names but other signatures (or are not static). */
public final class WrongSignatureHost {
    private WrongSignatureHost() {}

    public static void showSplash(String what) {
        Probe.recordVariant("showSplash(" + what + ")");
    }

    public static int getBannerHeight() {
        Probe.recordVariant("getBannerHeight");
        return 50;
    }

    public static Object getSDPictures() {
        Probe.recordVariant("getSDPictures");
        return "/tmp/x.png";
    }

    public static void onApp(int link) {
        Probe.recordVariant("onApp");
    }

    public static String hideBanner() {
        Probe.recordVariant("hideBanner");
        return "";
    }

    public void onExit() {
        Probe.recordVariant("onExit");
    }
}
