package com.oxbirch.glimmerparlour;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * The game driven from Java: loads the native library, installs the desktop host and runs the
 * game with the desktop program's command line.
 */
public final class Main {
    private Main() {}

    public static void main(String[] args) {
        GlimmerNative.load();
        GlimmerHost.install(new DesktopHost(picturesDir(args)));
        // Queued before the game starts, the list reaches it in its first frame, before any
        // catalogue answer.
        APPListManager.setAppList(DesktopHost.installedPackages(args));
        CountDownLatch ended = new CountDownLatch(1);
        // Ctrl-C or a kill ends the VM: let the game finish its frame and shut down first.
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            if (ended.getCount() == 0) return;
            GlimmerNative.quit();
            try {
                ended.await(2, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }, "quit the game"));
        int status = GlimmerNative.start(args);
        ended.countDown();
        System.exit(status);
    }

    /** The value of --pictures-dir, which the Java host needs as the native one does. */
    static Path picturesDir(String[] args) {
        String value = null;
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("--pictures-dir") && i + 1 < args.length) {
                value = args[++i];
            } else if (args[i].startsWith("--pictures-dir=")) {
                value = args[i].substring("--pictures-dir=".length());
            }
        }
        return value == null || value.isEmpty() ? null : Paths.get(value);
    }
}
