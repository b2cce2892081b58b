package com.oxbirch.glimmerparlour.tests;

import com.oxbirch.glimmerparlour.DesktopHost;
import com.oxbirch.glimmerparlour.GlimmerHost;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Instant;
import java.util.ArrayList;
import java.util.List;

/** The Java desktop host on its own: links, pictures, helpers, and the helper class forwarding. */
public final class HostCallsSuite {
    private HostCallsSuite() {}

    public static void testOnlyHttpHttpsAndMarketLinksAreOpenable() {
        Object[][] rows = {
            {"https://example.com/game", true},
            {"http://example.com", true},
            {"MARKET://details?id=com.example", true},
            {"market://", false},
            {"file:///etc/passwd", false},
            {"javascript://alert(1)", false},
            {"https://example.com/a b", false},
            {"https://example.com/\n--help", false},
            {"; rm -rf /", false},
            {"", false},
            {null, false},
        };
        for (Object[] r : rows)
            Check.equal(r[1], DesktopHost.isOpenableLink((String) r[0]), "isOpenableLink(" + r[0] + ")");
    }

    public static void testTheGameItselfIsReportedInstalledBeforeThoseOfTheCommandLine() {
        String own = DesktopHost.OWN_PACKAGE;
        Object[][] rows = {
            {new String[] {}, own},
            {new String[] {"--headless", "--mute"}, own},
            {new String[] {"--installed", "com.example.a,com.example.b"}, own + ",com.example.a,com.example.b"},
            {new String[] {"--installed=com.example.a", "--mute"}, own + ",com.example.a"},
            {new String[] {"--installed"}, own},
            {new String[] {"--installed="}, own},
        };
        for (Object[] r : rows) {
            String[] args = (String[]) r[0];
            Check.equal(r[1], DesktopHost.installedPackages(args), "installedPackages(" + String.join(" ", args) + ")");
        }
    }

    public static void testLinksGoToTheOpenerAsOneArgumentAndRefusedOnesNowhere() throws IOException {
        DesktopHost host = new DesktopHost(Scratch.dir("host"));
        List<List<String>> launched = new ArrayList<>();
        host.setLauncher(launched::add);
        host.onApp("https://example.com/game?x=1&y=2");
        host.onDownApp("market://details?id=com.example");
        host.onApp("file:///etc/passwd");
        host.onDownApp("$(reboot)");
        Check.equal(List.of(List.of("xdg-open", "https://example.com/game?x=1&y=2"),
                List.of("xdg-open", "market://details?id=com.example")), launched, "launched");
    }

    public static void testPicturesGetFreshNamesInTheAlbumAndGoToTheMailer() throws IOException {
        Path album = Scratch.dir("album").resolve("nested");
        DesktopHost host = new DesktopHost(album);
        List<List<String>> launched = new ArrayList<>();
        host.setLauncher(launched::add);
        Instant when = Instant.parse("2026-12-24T01:30:15Z");
        host.setClock(() -> when);
        String stem = DesktopHost.pictureStem(when);
        Check.equal(true, stem.matches("GlimmerParlour-[0-9]{8}-[0-9]{6}"), "named by date and time: " + stem);
        Files.createDirectories(album);
        Files.writeString(album.resolve(stem + ".png"), "taken");
        Files.createSymbolicLink(album.resolve(stem + "-2.png"), Paths.get("/nonexistent/target"));

        String first = host.getSDPictures();
        Check.equal(album.resolve(stem + "-3.png").toString(), first, "first free name");
        host.sendEmailPrintScreen();
        Check.equal(0, launched.size(), "nothing to mail before the picture is written");
        Files.writeString(Paths.get(first), "png");
        host.savePrintScreen();
        host.sendEmailPrintScreen();
        Check.equal(List.of(List.of("xdg-email", "--attach", first)), launched, "mailer");
        Check.equal(album.resolve(stem + "-4.png").toString(), host.getSDPictures(), "next name");
    }

    public static void testThePicturesFolderComesFromTheUsersDirectoryList() throws IOException {
        if (System.getenv("XDG_CONFIG_HOME") != null) return; // the list is read from there instead
        Path home = Scratch.dir("home");
        Check.equal(null, DesktopHost.picturesFromUserDirs(home.toString()), "no list");
        Files.createDirectories(home.resolve(".config"));
        Object[][] rows = {
            {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home.resolve("Bilder")},
            {"# comment\n  XDG_PICTURES_DIR=\"/srv/photos\"\n", Paths.get("/srv/photos")},
            {"XDG_PICTURES_DIR=\"relative/dir\"\n", null},
            {"XDG_PICTURES_DIR=\"$(reboot)\"\n", null},
        };
        for (Object[] r : rows) {
            Files.writeString(home.resolve(".config/user-dirs.dirs"), (String) r[0]);
            Check.equal(r[1], DesktopHost.picturesFromUserDirs(home.toString()), (String) r[0]);
        }
    }

    public static void testAnAlbumThatCannotBeMadeAnswersNothing() throws IOException {
        Path file = Files.createFile(Scratch.dir("file").resolve("album.txt"));
        DesktopHost host = new DesktopHost(file.resolve("album"));
        Check.equal(null, host.getSDPictures(), "no path under a file");
    }

    public static void testTheHelperClassForwardsToTheInstalledHost() {
        RecordingHost recording = new RecordingHost();
        recording.answer("getBannerHeight", "42");
        GlimmerHost.install(recording);
        GlimmerHost.showSplash();
        GlimmerHost.onApp("https://a");
        Check.equal("42", GlimmerHost.getBannerHeight(), "getBannerHeight");
        GlimmerHost.closeBanner();
        Check.equal(List.of("showSplash", "onApp(https://a)", "getBannerHeight", "closeBanner"), recording.texts(),
                "forwarded");
        GlimmerHost.install(null);
        Check.isTrue(GlimmerHost.installed() instanceof DesktopHost, "the desktop host by default");
    }

    public static void testTheBannerReportsItsLoadAndClosesOnTheKey() throws Exception {
        DesktopHost host = new DesktopHost(Scratch.dir("host"));
        Check.equal("50", host.getBannerHeight(), "height");
        host.closeBanner();
        Check.isTrue(!host.isBannerShowing(), "nothing to close");
        host.showBanner();
        Check.isTrue(host.isBannerShowing(), "showing");
        host.closeBanner();
        Check.isTrue(!host.isBannerShowing(), "closed");
    }
}
