package com.oxbirch.glimmerparlour.tests;

import com.oxbirch.glimmerparlour.HostCalls;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * A host that writes down every call that reached it ("name" or "name(argument)"), the thread it
 * came on, and answers getters from a script (null when unscripted). A hook may run on a call.
 */
public class RecordingHost implements HostCalls {
    public static final class Call {
        public final String text;
        public final String thread;
        public final long nanos;

        Call(String text, String thread, long nanos) {
            this.text = text;
            this.thread = thread;
            this.nanos = nanos;
        }
    }

    private final List<Call> calls = new ArrayList<>();
    private final Map<String, String> answers = new HashMap<>();
    private final Map<String, Runnable> hooks = new HashMap<>();

    public synchronized void answer(String name, String value) {
        answers.put(name, value);
    }

    public synchronized void onCall(String name, Runnable hook) {
        hooks.put(name, hook);
    }

    public synchronized List<Call> calls() {
        return new ArrayList<>(calls);
    }

    public synchronized List<String> texts() {
        List<String> out = new ArrayList<>();
        for (Call c : calls) out.add(c.text);
        return out;
    }

    public synchronized void clear() {
        calls.clear();
    }

    private String record(String name, String argument) {
        Runnable hook;
        String answer;
        synchronized (this) {
            calls.add(new Call(argument == null ? name : name + "(" + argument + ")", Thread.currentThread().getName(),
                    System.nanoTime()));
            hook = hooks.get(name);
            answer = answers.get(name);
        }
        if (hook != null) hook.run();
        return answer;
    }

    @Override
    public void showSplash() {
        record("showSplash", null);
    }

    @Override
    public void showBanner() {
        record("showBanner", null);
    }

    @Override
    public void hideBanner() {
        record("hideBanner", null);
    }

    @Override
    public String getBannerHeight() {
        return record("getBannerHeight", null);
    }

    @Override
    public void showInterstitial() {
        record("showInterstitial", null);
    }

    @Override
    public void onAllInit() {
        record("onAllInit", null);
    }

    @Override
    public void onCommon() {
        record("onCommon", null);
    }

    @Override
    public void onExit() {
        record("onExit", null);
    }

    @Override
    public void onApp(String link) {
        record("onApp", link);
    }

    @Override
    public void onDownApp(String link) {
        record("onDownApp", link);
    }

    @Override
    public String getSDPictures() {
        return record("getSDPictures", null);
    }

    @Override
    public void savePrintScreen() {
        record("savePrintScreen", null);
    }

    @Override
    public void sendEmailPrintScreen() {
        record("sendEmailPrintScreen", null);
    }

    @Override
    public void closeBanner() {
        record("closeBanner", null);
    }
}
