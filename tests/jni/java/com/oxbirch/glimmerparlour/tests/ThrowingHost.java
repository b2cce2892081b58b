package com.oxbirch.glimmerparlour.tests;

/** A host helper every method of which throws after writing down that it was reached. */
public final class ThrowingHost {
    private ThrowingHost() {}

    public static void showSplash() {
        Probe.recordVariant("showSplash");
        throw new IllegalStateException("host failure in showSplash");
    }

    public static void showBanner() {
        Probe.recordVariant("showBanner");
        throw new IllegalStateException("host failure in showBanner");
    }

    public static void hideBanner() {
        Probe.recordVariant("hideBanner");
        throw new IllegalStateException("host failure in hideBanner");
    }

    public static String getBannerHeight() {
        Probe.recordVariant("getBannerHeight");
        throw new IllegalStateException("host failure in getBannerHeight");
    }

    public static void showInterstitial() {
        Probe.recordVariant("showInterstitial");
        throw new IllegalStateException("host failure in showInterstitial");
    }

    public static void onAllInit() {
        Probe.recordVariant("onAllInit");
        throw new IllegalStateException("host failure in onAllInit");
    }

    public static void onCommon() {
        Probe.recordVariant("onCommon");
        throw new IllegalStateException("host failure in onCommon");
    }

    public static void onExit() {
        Probe.recordVariant("onExit");
        throw new IllegalStateException("host failure in onExit");
    }

    public static void onApp(String link) {
        Probe.recordVariant("onApp");
        throw new IllegalStateException("host failure in onApp");
    }

    public static void onDownApp(String link) {
        Probe.recordVariant("onDownApp");
        throw new IllegalStateException("host failure in onDownApp");
    }

    public static String getSDPictures() {
        Probe.recordVariant("getSDPictures");
        throw new IllegalStateException("host failure in getSDPictures");
    }

    public static void savePrintScreen() {
        Probe.recordVariant("savePrintScreen");
        throw new IllegalStateException("host failure in savePrintScreen");
    }

    public static void sendEmailPrintScreen() {
        Probe.recordVariant("sendEmailPrintScreen");
        throw new IllegalStateException("host failure in sendEmailPrintScreen");
    }
}
