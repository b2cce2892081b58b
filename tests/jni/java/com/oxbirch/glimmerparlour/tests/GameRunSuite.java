package com.oxbirch.glimmerparlour.tests;

import com.oxbirch.glimmerparlour.APPListManager;
import com.oxbirch.glimmerparlour.ADBannerManager;
import com.oxbirch.glimmerparlour.GlimmerHost;
import com.oxbirch.glimmerparlour.GlimmerNative;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The whole game started from Java: headless scripted runs with a recording Java host. */
public final class GameRunSuite {
    private GameRunSuite() {}

    /** Agree to the terms, start, read the comic, end on the map and dump it. */
    static final String TO_THE_MAP = String.join("\n",
            "wait 0.7", "tapnode di/agree", "wait 2.3", "tapnode start", "wait 5.3", "tap 270 480", "wait 1.5",
            "dump map.json", "");

    static Path scratch(String name) throws IOException {
        return Scratch.dir(name);
    }

    static int run(Path dir, String script, RecordingHost host) throws IOException {
        Files.writeString(dir.resolve("script.txt"), script);
        GlimmerHost.install(host);
        String[] args = {"--headless", "--data-dir", dir.resolve("data").toString(), "--pictures-dir",
            dir.resolve("pictures").toString(), "--script", dir.resolve("script.txt").toString(), "--mute"};
        return GlimmerNative.start(args);
    }

    static int dumpedScene(Path dump) throws IOException {
        Matcher m = Pattern.compile("\"scene\"\\s*:\\s*(\\d+)").matcher(Files.readString(dump));
        return m.find() ? Integer.parseInt(m.group(1)) : -1;
    }

    public static void testAScriptedRunReachesTheMapWithItsHostCallsRecorded() throws Exception {
        Path dir = scratch("map");
        RecordingHost host = new RecordingHost();
        host.answer("getBannerHeight", "50");
        // Callbacks from other Java threads while the game runs: they wait for the game's thread.
        host.onCall("onAllInit", () -> {
            Thread t = new Thread(() -> {
                APPListManager.setAppList("com.example.one,com.example.two");
                ADBannerManager.onBannerSuccess();
            }, "host callback thread");
            t.start();
        });
        int status = run(dir, TO_THE_MAP.replace("map.json", dir.resolve("map.json").toString()), host);
        Check.equal(0, status, "exit status");
        Check.equal(4, dumpedScene(dir.resolve("map.json")), "the map scene");
        List<String> calls = host.texts();
        Check.equal("getBannerHeight", calls.get(0), "the root scene asks for the banner height first");
        for (String expected : List.of("showSplash", "onAllInit", "hideBanner"))
            Check.isTrue(calls.contains(expected), expected + " recorded in " + calls);
        Check.isTrue(calls.indexOf("showSplash") < calls.indexOf("onAllInit"), "splash before onAllInit: " + calls);
        for (RecordingHost.Call c : host.calls())
            Check.equal("main", c.thread, "every call on the game's thread (" + c.text + ")");
    }

    public static void testPauseAndResumeFromAnotherThreadHoldTheGameAndLetItGoOn() throws Exception {
        Path dir = scratch("pause");
        RecordingHost host = new RecordingHost();
        final long pauseMillis = 300;
        host.onCall("onAllInit", () -> {
            GlimmerNative.onPause();
            Thread t = new Thread(() -> {
                try {
                    Thread.sleep(pauseMillis);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
                GlimmerNative.onResume();
            }, "host lifecycle thread");
            t.start();
        });
        int status = run(dir, TO_THE_MAP.replace("map.json", dir.resolve("map.json").toString()), host);
        Check.equal(0, status, "a paused headless run waits for the resume instead of stalling");
        Check.equal(4, dumpedScene(dir.resolve("map.json")), "the map scene");
        List<RecordingHost.Call> calls = host.calls();
        int init = host.texts().indexOf("onAllInit");
        Check.isTrue(init >= 0 && init + 1 < calls.size(), "calls after onAllInit: " + host.texts());
        long heldMillis = (calls.get(init + 1).nanos - calls.get(init).nanos) / 1_000_000;
        Check.isTrue(heldMillis >= pauseMillis - 20, "the game was held " + heldMillis + " ms");
    }

    public static void testTasksOnTheGamesClockRunOnItsThreadInGameTime() throws Exception {
        Path dir = scratch("clock");
        RecordingHost host = new RecordingHost();
        List<String> ran = Collections.synchronizedList(new ArrayList<>());
        host.onCall("onAllInit", () -> {
            GlimmerNative.afterGameTime(1.0f, () -> ran.add("a second later on " + Thread.currentThread().getName()));
            GlimmerNative.afterGameTime(100f, () -> ran.add("after the game ended"));
            GlimmerNative.afterGameTime(0.5f, () -> {
                throw new IllegalStateException("a failing host task");
            });
            Thread t = new Thread(() -> GlimmerNative.afterGameTime(0.2f,
                    () -> ran.add("asked from another thread, run on " + Thread.currentThread().getName())),
                    "host timer thread");
            t.start();
            try {
                t.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        });
        // Three seconds of game time pass in a small part of a real second headless: a delay on
        // the wall clock would come after the game had ended.
        int status = run(dir, "wait 0.7\ntapnode di/agree\nwait 3\n", host);
        Check.equal(0, status, "exit status: a throwing task does not stop the game");
        Check.equal(List.of("asked from another thread, run on main", "a second later on main"), ran, "tasks run");
        GlimmerNative.afterGameTime(0f, () -> ran.add("with no game running"));
        Check.equal(2, ran.size(), "nothing runs without a game");
    }

    public static void testTheCommandLineIsTheDesktopProgramsOne() {
        Check.equal(2, GlimmerNative.start(new String[] {"--no-such-option"}), "usage status");
        Check.equal(0, GlimmerNative.start(new String[] {"--help"}), "help");
    }

    public static void testASecondStartWhileTheGameRunsIsRefused() throws Exception {
        Path dir = scratch("twice");
        RecordingHost host = new RecordingHost();
        int[] inner = {-1};
        host.onCall("onAllInit", () -> inner[0] = GlimmerNative.start(new String[] {"--headless"}));
        int status = run(dir, "wait 0.7\ntapnode di/agree\nwait 1\n", host);
        Check.equal(2, inner[0], "the nested start");
        Check.equal(0, status, "the running game goes on");
    }

    public static void testExitFromTheHostEndsTheRun() throws Exception {
        Path dir = scratch("exit");
        RecordingHost host = new RecordingHost();
        host.onCall("onAllInit", GlimmerNative::quit);
        // Without the quit the script would play for ten minutes of game time.
        int status = run(dir, "wait 0.7\ntapnode di/agree\nwait 600\n", host);
        Check.equal(0, status, "a game asked to end exits cleanly");
        Check.isTrue(!host.texts().contains("showBanner"), "ended on the logo: " + host.texts());
    }

    public static void testAMonkeyStartedFromJavaPlaysToItsEnd() throws Exception {
        Path dir = scratch("monkey");
        RecordingHost host = new RecordingHost();
        GlimmerHost.install(host);
        String[] args = {"--headless", "--mute", "--data-dir", dir.resolve("data").toString(), "--pictures-dir",
            dir.resolve("pictures").toString(), "--promo-url", "http://127.0.0.1:9", "--monkey", "200", "--seed", "3"};
        Check.equal(0, GlimmerNative.start(args), "exit status");
        Check.isTrue(host.texts().contains("getBannerHeight"), "the game played with the Java host: " + host.texts());
    }
}
