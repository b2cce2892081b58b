package com.oxbirch.glimmerparlour;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Instant;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.function.Supplier;

/**
 * The host on a desktop, in Java: pictures go to an album folder under the user's pictures
 * directory, mail and store links go to the desktop's own helpers (xdg-email, xdg-open, started
 * without a shell), and the adverts are simulated: a requested banner reports itself loaded half
 * a second of the game's time later, and the window's close key closes it.
 */
public class DesktopHost implements HostCalls {
    public static final String ALBUM = "GlimmerParlour";
    public static final String BANNER_HEIGHT = "50";
    /** Game time, not real time: a headless run plays far faster than the clock on the wall. */
    public static final float BANNER_LOAD_SECONDS = 0.5f;
    private static final int MAX_NAME_TRIES = 10000;
    private static final DateTimeFormatter STAMP = DateTimeFormatter.ofPattern("yyyyMMdd-HHmmss");

    /** Starts a helper program; tests put a recorder here. */
    public interface Launcher {
        void launch(List<String> argv) throws IOException;
    }

    private final Path picturesOverride;
    private Launcher launcher = argv -> new ProcessBuilder(argv).inheritIO().start();
    private volatile boolean bannerShowing;
    private String lastPicture = "";
    private final Set<String> handedOut = new HashSet<>();
    private Supplier<Instant> clock = Instant::now;

    public DesktopHost() {
        this(null);
    }

    /** {@code picturesDir}: the album folder instead of "GlimmerParlour" under the pictures directory. */
    public DesktopHost(Path picturesDir) {
        picturesOverride = picturesDir;
    }

    public void setLauncher(Launcher launcher) {
        this.launcher = launcher;
    }

    /** The time pictures are named after; tests put a fixed one here. */
    public void setClock(Supplier<Instant> clock) {
        this.clock = clock;
    }

    /** "GlimmerParlour-20261224-013015": the album name and the local date and time. */
    public static String pictureStem(Instant when) {
        return ALBUM + "-" + STAMP.format(when.atZone(ZoneId.systemDefault()));
    }

    public boolean isBannerShowing() {
        return bannerShowing;
    }

    public String lastPicture() {
        return lastPicture;
    }

    private static void log(String text) {
        System.err.println("[JavaHost] " + text);
    }

    /** The package the game is installed as. */
    public static final String OWN_PACKAGE = "com.oxbirch.glimmerparlour.tavrin";

    /**
     * The installed packages to report ("a,b"): the game's own, since it is running, then those of
     * the command line's --installed, as the native desktop host reports them.
     */
    public static String installedPackages(String[] args) {
        StringBuilder packages = new StringBuilder(OWN_PACKAGE);
        for (int i = 0; i < args.length; i++) {
            String value = null;
            if (args[i].equals("--installed") && i + 1 < args.length) {
                value = args[++i];
            } else if (args[i].startsWith("--installed=")) {
                value = args[i].substring("--installed=".length());
            }
            if (value != null && !value.isEmpty()) packages.append(',').append(value);
        }
        return packages.toString();
    }

    /** Only http, https and market links with something after "://", without spaces or controls. */
    public static boolean isOpenableLink(String link) {
        if (link == null) return false;
        int colon = link.indexOf("://");
        if (colon < 0 || colon + 3 >= link.length()) return false;
        for (int i = 0; i < link.length(); i++) {
            char c = link.charAt(i);
            if (c <= 0x20 || c == 0x7f) return false;
        }
        String scheme = link.substring(0, colon).toLowerCase(Locale.ROOT);
        return scheme.equals("http") || scheme.equals("https") || scheme.equals("market");
    }

    /** The album folder, created if missing; null when it cannot be made. */
    public Path albumDir() {
        Path dir = picturesOverride;
        if (dir == null) {
            Path pictures = picturesDir();
            if (pictures == null) {
                log("no pictures folder: neither HOME nor a pictures directory is known");
                return null;
            }
            dir = pictures.resolve(ALBUM);
        }
        try {
            dir = dir.toAbsolutePath().normalize();
            Files.createDirectories(dir);
            return dir;
        } catch (IOException | SecurityException e) {
            log("cannot make the pictures folder " + dir + ": " + e);
            return null;
        }
    }

    private static Path picturesDir() {
        try {
            String xdg = System.getenv("XDG_PICTURES_DIR");
            if (xdg != null && xdg.startsWith("/")) return Paths.get(xdg);
            String home = System.getenv("HOME");
            if (home == null || home.isEmpty()) home = System.getProperty("user.home");
            if (home == null || home.isEmpty()) return null;
            Path listed = picturesFromUserDirs(home);
            return listed != null ? listed : Paths.get(home, "Pictures");
        } catch (InvalidPathException e) {
            return null;
        }
    }

    /**
     * The pictures entry of the user's directory list: XDG_PICTURES_DIR="$HOME/Pictures" or an
     * absolute path. Anything else there is not ours to interpret.
     */
    public static Path picturesFromUserDirs(String home) {
        String config = System.getenv("XDG_CONFIG_HOME");
        if (config == null || !config.startsWith("/")) config = home + "/.config";
        List<String> lines;
        try {
            lines = Files.readAllLines(Paths.get(config, "user-dirs.dirs"));
        } catch (IOException | InvalidPathException e) {
            return null;
        }
        String key = "XDG_PICTURES_DIR=";
        for (String line : lines) {
            line = line.strip();
            if (!line.startsWith(key)) continue;
            String value = line.substring(key.length());
            if (value.length() >= 2 && value.startsWith("\"") && value.endsWith("\""))
                value = value.substring(1, value.length() - 1);
            if (value.equals("$HOME") || value.startsWith("$HOME/")) return Paths.get(home + value.substring(5));
            if (value.startsWith("/")) return Paths.get(value);
        }
        return null;
    }

    @Override
    public String getSDPictures() {
        Path dir = albumDir();
        if (dir == null) return null;
        String stem = pictureStem(clock.get());
        // Two photos within one second, or a name left by an earlier run, get a counter after the time.
        for (int n = 1; n <= MAX_NAME_TRIES; n++) {
            Path candidate = dir.resolve(stem + (n == 1 ? "" : "-" + n) + ".png");
            // A dangling link counts as taken: writing through it would land elsewhere.
            if (Files.exists(candidate, LinkOption.NOFOLLOW_LINKS)) continue;
            if (!handedOut.add(candidate.toString())) continue;
            lastPicture = candidate.toString();
            return lastPicture;
        }
        log("no free picture name left in " + dir);
        return null;
    }

    @Override
    public void savePrintScreen() {
        if (lastPicture.isEmpty()) {
            log("no picture to keep: none was asked for");
        } else if (Files.isRegularFile(Paths.get(lastPicture))) {
            log("picture saved to the album: " + lastPicture);
        } else {
            log("picture " + lastPicture + " was not written; nothing saved");
        }
    }

    @Override
    public void sendEmailPrintScreen() {
        if (lastPicture.isEmpty() || !Files.isRegularFile(Paths.get(lastPicture))) {
            log("no picture to mail");
            return;
        }
        // The path is absolute, so the mailer cannot read it as an option.
        if (run(List.of("xdg-email", "--attach", lastPicture))) log("mail client opened with " + lastPicture);
    }

    @Override
    public void onApp(String link) {
        openLink("onApp", link);
    }

    @Override
    public void onDownApp(String link) {
        openLink("onDownApp", link);
    }

    private void openLink(String method, String link) {
        if (!isOpenableLink(link)) {
            log(method + ": refused to open '" + link + "' (only http, https and market links)");
            return;
        }
        if (run(List.of("xdg-open", link))) log(method + ": opening " + link);
    }

    private boolean run(List<String> argv) {
        try {
            launcher.launch(argv);
            return true;
        } catch (IOException | SecurityException e) {
            log(argv.get(0) + " is not available: " + e.getMessage());
            return false;
        }
    }

    @Override
    public void showBanner() {
        // A state is said once: the game asks again at every scene change.
        if (!bannerShowing) log("banner requested");
        bannerShowing = true;
        GlimmerNative.afterGameTime(BANNER_LOAD_SECONDS, () -> {
            if (bannerShowing) ADBannerManager.onBannerSuccess();
        });
    }

    @Override
    public void hideBanner() {
        bannerShowing = false;
    }

    @Override
    public void closeBanner() {
        if (!bannerShowing) {
            log("no banner showing; nothing to close");
            return;
        }
        bannerShowing = false;
        log("banner closed by the player");
        ADBannerManager.onBannerClose();
    }

    @Override
    public String getBannerHeight() {
        return BANNER_HEIGHT;
    }

    @Override
    public void showSplash() {
        log("splash advert");
    }

    @Override
    public void showInterstitial() {
        log("full-screen advert");
    }

    @Override
    public void onAllInit() {
        log("onAllInit");
    }

    @Override
    public void onCommon() {
        log("onCommon");
    }

    @Override
    public void onExit() {
        log("exit requested");
        GlimmerNative.quit();
    }
}
