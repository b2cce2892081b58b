package com.oxbirch.glimmerparlour;

/** The full-screen advert's reports to the game. Any thread. */
public final class ADInterstialManager {
    private ADInterstialManager() {}

    public static native void onInterstitialSuccess();

    public static native void onInterstitialCloseComplete();
}
