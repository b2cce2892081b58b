package com.oxbirch.glimmerparlour;

/**
 * What a host does for the game: one method for each static method of {@link GlimmerHost}.
 * The game calls them on its own thread.
 */
public interface HostCalls {
    void showSplash();

    void showBanner();

    void hideBanner();

    /** Decimal text of the banner's height in pixels. */
    String getBannerHeight();

    void showInterstitial();

    void onAllInit();

    /** The rating action. */
    void onCommon();

    /** Ends the application. */
    void onExit();

    /** Opens the store link of a promoted game. */
    void onApp(String link);

    void onDownApp(String link);

    /** The path the next screenshot is written to. */
    String getSDPictures();

    /** The screenshot at the last {@link #getSDPictures()} path is written: keep it. */
    void savePrintScreen();

    /** The screenshot is written: hand it to a mail client. */
    void sendEmailPrintScreen();

    /** The desktop window's banner close key. Hosts whose banner has its own close button ignore it. */
    default void closeBanner() {}
}
