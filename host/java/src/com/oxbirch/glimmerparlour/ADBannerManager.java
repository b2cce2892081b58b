package com.oxbirch.glimmerparlour;

/** The banner advert's reports to the game. Any thread: the game takes them on its own. */
public final class ADBannerManager {
    private ADBannerManager() {}

    public static native void onBannerSuccess();

    public static native void onBannerClose();
}
