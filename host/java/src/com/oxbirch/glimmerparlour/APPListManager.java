package com.oxbirch.glimmerparlour;

/** Tells the game which packages are installed. Any thread. */
public final class APPListManager {
    private APPListManager() {}

    /** The installed package names joined by ",". */
    public static native void setAppList(String names);
}
