package com.oxbirch.glimmerparlour.tests;

/** A host helper with only two of the table's methods. */
public final class PartialHost {
    private PartialHost() {}

    public static void showBanner() {
        Probe.recordVariant("showBanner");
    }

    public static void onApp(String link) {
        Probe.recordVariant("onApp(" + link + ")");
    }
}
