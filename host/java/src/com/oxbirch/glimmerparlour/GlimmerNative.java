package com.oxbirch.glimmerparlour;

/** The game's entry points in the native library. */
public final class GlimmerNative {
    public static final String LIBRARY = "glimmerparlour";

    private GlimmerNative() {}

    /** Loads libglimmerparlour.so from java.library.path (once per process). */
    public static void load() {
        System.loadLibrary(LIBRARY);
    }

    /**
     * Runs the game on the calling thread with the desktop program's command line (see
     * {@code glimmerparlour --help}) and returns its exit status when it ends.
     */
    public static native int start(String[] args);

    /** The application went to the background. Any thread. */
    public static native void onPause();

    /** The application is coming back to the foreground. Any thread. */
    public static native void onResume();

    /** Ends the running game after its current frame. Any thread. */
    public static native void quit();

    /**
     * Runs {@code task} on the game's thread once {@code seconds} of the game's own time have
     * passed: the clock a headless run steps ahead of real time, so a host's delays land on the
     * same frame in every run. Asked on the game's thread (inside a host call) the time counts
     * from now, from another thread from the game's next frame. Nothing runs when no game is
     * running, or when the game ends first.
     */
    public static native void afterGameTime(float seconds, Runnable task);
}
