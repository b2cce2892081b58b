package com.oxbirch.glimmerparlour;

/**
 * The host helper class the native core calls: static methods found by name and signature before
 * every call. Each forwards to the installed {@link HostCalls}; the desktop host unless another
 * was installed.
 */
public final class GlimmerHost {
    private static volatile HostCalls host;

    private GlimmerHost() {}

    public static void install(HostCalls calls) {
        host = calls;
    }

    public static HostCalls installed() {
        HostCalls h = host;
        if (h == null) {
            synchronized (GlimmerHost.class) {
                if (host == null) host = new DesktopHost();
                h = host;
            }
        }
        return h;
    }

    public static void showSplash() {
        installed().showSplash();
    }

    public static void showBanner() {
        installed().showBanner();
    }

    public static void hideBanner() {
        installed().hideBanner();
    }

    public static String getBannerHeight() {
        return installed().getBannerHeight();
    }

    public static void showInterstitial() {
        installed().showInterstitial();
    }

    public static void onAllInit() {
        installed().onAllInit();
    }

    public static void onCommon() {
        installed().onCommon();
    }

    public static void onExit() {
        installed().onExit();
    }

    public static void onApp(String link) {
        installed().onApp(link);
    }

    public static void onDownApp(String link) {
        installed().onDownApp(link);
    }

    public static String getSDPictures() {
        return installed().getSDPictures();
    }

    public static void savePrintScreen() {
        installed().savePrintScreen();
    }

    public static void sendEmailPrintScreen() {
        installed().sendEmailPrintScreen();
    }

    /** Not part of a phone host: the desktop window's banner close key. */
    public static void closeBanner() {
        installed().closeBanner();
    }
}
