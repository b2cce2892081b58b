package com.oxbirch.glimmerparlour.tests;

import com.oxbirch.glimmerparlour.ADBannerManager;
import com.oxbirch.glimmerparlour.ADInterstialManager;
import com.oxbirch.glimmerparlour.APPListManager;
import com.oxbirch.glimmerparlour.GlimmerHost;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The Java side of the C++ tests on an embedded VM (tests/jni/jvm_host_test.cpp). */
public final class Probe {
    /** Package names with two, three and four bytes per character in UTF-8. */
    public static final String NON_ASCII = "caf\u00e9,\u65e5\u672c\u8a9e,\uD83D\uDE00game";
    public static final int LONG_COUNT = 5000;
    /** A path with three and four bytes per character in UTF-8. */
    public static final String NON_ASCII_PATH = "/tmp/\u7167\u7247/\uD83D\uDE00.png";

    static RecordingHost host;
    static final List<String> variantCalls = Collections.synchronizedList(new ArrayList<>());

    private Probe() {}

    public static void installRecording() {
        host = new RecordingHost();
        GlimmerHost.install(host);
        variantCalls.clear();
    }

    /** "NON_ASCII_PATH" stands for the path above. */
    public static void answer(String name, String value) {
        host.answer(name, value.equals("NON_ASCII_PATH") ? NON_ASCII_PATH : value);
    }

    /** The recorded calls, one a line, characters outside ASCII as \\uXXXX. */
    public static String calls() {
        return escape(String.join("\n", host.texts()));
    }

    public static int callCount() {
        return host.calls().size();
    }

    /** The threads the recorded calls came on, one a line, without repeats. */
    public static String threads() {
        List<String> names = new ArrayList<>();
        for (RecordingHost.Call c : host.calls())
            if (!names.contains(c.thread)) names.add(c.thread);
        return String.join("\n", names);
    }

    public static String variantCalls() {
        synchronized (variantCalls) {
            return escape(String.join("\n", variantCalls));
        }
    }

    static void recordVariant(String call) {
        variantCalls.add(call);
    }

    public static void clear() {
        host.clear();
        variantCalls.clear();
    }

    public static boolean threadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(name) && t.isAlive()) return true;
        return false;
    }

    static String longAppList() {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < LONG_COUNT; i++) {
            if (i > 0) b.append(',');
            b.append(String.format("com.example.app%04d", i));
        }
        return b.toString();
    }

    /**
     * Calls a native callback, on this thread or on a new Java thread that ends before this
     * returns. setAppList's argument: "NON_ASCII" and "LONG" stand for the lists above.
     */
    public static void fire(String callback, String argument, boolean otherThread) throws InterruptedException {
        Runnable call;
        switch (callback) {
            case "onBannerSuccess":
                call = ADBannerManager::onBannerSuccess;
                break;
            case "onBannerClose":
                call = ADBannerManager::onBannerClose;
                break;
            case "onInterstitialSuccess":
                call = ADInterstialManager::onInterstitialSuccess;
                break;
            case "onInterstitialCloseComplete":
                call = ADInterstialManager::onInterstitialCloseComplete;
                break;
            case "setAppList":
                String text = argument.equals("NON_ASCII") ? NON_ASCII
                        : argument.equals("LONG") ? longAppList() : argument;
                call = () -> APPListManager.setAppList(text);
                break;
            default:
                throw new IllegalArgumentException("no callback " + callback);
        }
        if (!otherThread) {
            call.run();
            return;
        }
        Thread t = new Thread(call, "host callback thread");
        t.start();
        t.join();
    }

    /** Makes `count` host calls from inside one native frame (the C++ test binds it). */
    public static native void runHostCalls(int count);

    static String escape(String text) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c < 0x80) {
                b.append(c);
            } else {
                b.append(String.format("\\u%04x", (int) c));
            }
        }
        return b.toString();
    }
}
