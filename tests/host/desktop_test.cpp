/*
 * Drives DesktopHost through its string-named calls and checks what comes out: a picture path, a
 * log line, a command to start or a banner callback. DesktopHostTest swaps the launcher for a
 * recorder, so its tests compare argument lists without starting a program. RealLaunchTest keeps
 * the real launcher and puts small scripts on a private PATH, then waits for the children before
 * reading what they wrote. Time is controlled by the tests: picture names follow an injected
 * clock, and banner callbacks arrive only while the Director is advanced.
 */
#include "host/ChildProcess.h"
#include "host/DesktopHost.h"

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using hosttest::EnvOverride;
using hosttest::HostFixture;
using hosttest::LogCapture;
using hosttest::TempDir;
using Argv = std::vector<std::string>;

class DesktopHostTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Accepts each command with true, so the host carries on as after a successful launch
        // while nothing is started.
        host.setLauncher([this](const Argv& argv, std::string&) {
            launched.push_back(argv);
            return true;
        });
    }

    std::optional<std::string> picturePath()
    {
        // An empty optional means the host gave no path. A call that succeeds uses up a name, so
        // calling twice yields two different paths.
        return host.callString("getSDPictures", HostBridge::kStringResult);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line looks for it.
    static void writeFile(const fs::path& p, const std::string& text = "png") { std::ofstream(p) << text; }

    TempDir temp;
    DesktopHost host;
    std::vector<Argv> launched;
};

TEST_F(DesktopHostTest, PicturePathsAreNewFilesNamedAfterTheirTime)
{
    // Neither level exists yet, so the host has to create both.
    fs::path album = temp.path() / "album" / "nested";
    host.setPicturesDir(album.string());
    // 2026-12-23 22:30:15 local time.
    std::tm moment{};
    // std::tm counts years from 1900 and months from zero: 126 is 2026 and 11 is December.
    moment.tm_year = 126, moment.tm_mon = 11, moment.tm_mday = 23;
    // With tm_isdst at -1, mktime works out daylight saving itself, so the local hour stays 22 in
    // whatever zone the test runs.
    moment.tm_hour = 22, moment.tm_min = 30, moment.tm_sec = 15, moment.tm_isdst = -1;
    std::time_t now = std::mktime(&moment);
    // Captured by reference, so changing now later moves the host's clock without another
    // setClock.
    host.setClock([&now] { return now; });

    auto first = picturePath();
    ASSERT_TRUE(first);
    // Asking for a path creates the folder but not the picture, which is left to the caller to
    // write.
    EXPECT_TRUE(fs::is_directory(album));
    EXPECT_EQ(fs::path(*first).parent_path(), album);
    EXPECT_EQ(fs::path(*first).filename(), "GlimmerParlour-20261223-223015.png");
    EXPECT_FALSE(fs::exists(*first));

    // A name handed out is never handed out again, even before its file is written.
    auto second = picturePath();
    ASSERT_TRUE(second);
    // The first name of a second has no suffix, so the numbering starts at 2.
    EXPECT_EQ(fs::path(*second).filename(), "GlimmerParlour-20261223-223015-2.png");

    // Files already there (from an earlier run) are skipped, dangling links too.
    writeFile(album / "GlimmerParlour-20261223-223015-3.png");
    // fs::exists follows links and answers false for this one. A check built on it alone would
    // hand out -4, and a write to that name would land in nowhere.png.
    fs::create_symlink(temp.path() / "nowhere.png", album / "GlimmerParlour-20261223-223015-4.png");
    EXPECT_EQ(fs::path(*picturePath()).filename(), "GlimmerParlour-20261223-223015-5.png");
    // lastPicture follows the latest path handed out, although no file has been written there.
    EXPECT_EQ(host.lastPicture(), (album / "GlimmerParlour-20261223-223015-5.png").string());

    // 22:30:15 plus 61 seconds is 22:31:16, a time not used before, so the suffix disappears.
    now += 61;
    EXPECT_EQ(fs::path(*picturePath()).filename(), "GlimmerParlour-20261223-223116.png");
}

TEST_F(DesktopHostTest, RelativePicturesFolderBecomesAbsolute)
{
    fs::path old = fs::current_path();
    fs::current_path(temp.path());
    host.setPicturesDir("shots");
    // A fixed time makes the name predictable, and pictureStem(0) below gives the same local-time
    // text in any time zone.
    host.setClock([] { return std::time_t(0); });
    auto path = picturePath();
    // The working directory belongs to the whole process. It is put back before the ASSERT, which
    // would leave the test early on failure.
    fs::current_path(old);
    ASSERT_TRUE(path);
    EXPECT_EQ(fs::path(*path), temp.path() / "shots" / (DesktopHost::pictureStem(0) + ".png"));
}

TEST_F(DesktopHostTest, PicturesFolderThatCannotBeMadeAnswersNothing)
{
    // A regular file stands where a parent folder is needed, so creating the folder fails even for
    // a user whom permissions would not stop.
    writeFile(temp.path() / "file");
    host.setPicturesDir((temp.path() / "file" / "album").string());
    LogCapture log;
    EXPECT_EQ(picturePath(), std::nullopt);
    EXPECT_EQ(log.count("Host", "cannot make the pictures folder"), 1u);
}

// One way of telling the host where pictures go. An empty optional leaves that source out; the
// expected folder is relative to the temp dir, which also serves as HOME.
struct PicturesDirCase {
    const char* what;
    std::optional<std::string> xdgPictures; // "@" stands for the temp dir
    std::optional<std::string> userDirsLine;
    const char* expectedUnderTemp;
};

// GoogleTest finds this overload by argument type and prints the row's label in place of its raw
// bytes.
void PrintTo(const PicturesDirCase& c, std::ostream* os) { *os << c.what; }

class PicturesDirTest : public DesktopHostTest, public ::testing::WithParamInterface<PicturesDirCase> {};

TEST_P(PicturesDirTest, FollowsTheUsersPicturesDirectory)
{
    const PicturesDirCase& c = GetParam();
    // Replaces the first "@" only and returns text without one unchanged, so "rel" and "Bilder"
    // stay relative.
    auto atTemp = [&](std::string s) {
        if (auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, temp.path().string());
        return s;
    };
    fs::create_directories(temp.path() / "config");
    // The wanted entry comes after a comment and another directory's entry, so the reader has to
    // pick it out by its key.
    if (c.userDirsLine)
        std::ofstream(temp.path() / "config" / "user-dirs.dirs")
            << "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            << atTemp(*c.userDirsLine) << "\n";
    // The host was built with the fixture, before these overrides, so the test relies on the
    // environment being read when a path is asked for. No setPicturesDir call is made, as that
    // would name the folder outright.
    EnvOverride home("HOME", temp.path().string());
    EnvOverride config("XDG_CONFIG_HOME", (temp.path() / "config").string());
    EnvOverride pictures("XDG_PICTURES_DIR",
                         c.xdgPictures ? std::optional<std::string>(atTemp(*c.xdgPictures)) : std::nullopt);

    auto path = picturePath();
    ASSERT_TRUE(path) << c.what;
    // The host adds its own subfolder to the base it finds: "$HOME/Bilder" with HOME at the temp
    // dir gives Bilder/GlimmerParlour below it.
    EXPECT_EQ(fs::path(*path).parent_path(), temp.path() / c.expectedUnderTemp) << c.what;
}

// The first row sets both sources and so fixes their order: the environment wins over
// user-dirs.dirs. A relative value from either one is ignored, and with nothing usable left the
// folder is Pictures under HOME.
INSTANTIATE_TEST_SUITE_P(
    Table, PicturesDirTest,
    ::testing::Values(
        PicturesDirCase{"environment", "@/env-pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
                        "env-pics/GlimmerParlour"},
        PicturesDirCase{"relative environment ignored", "rel", std::nullopt, "Pictures/GlimmerParlour"},
        PicturesDirCase{"user dirs under home", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
                        "Bilder/GlimmerParlour"},
        PicturesDirCase{"user dirs absolute", std::nullopt, "XDG_PICTURES_DIR=\"@/abs\"",
                        "abs/GlimmerParlour"},
        PicturesDirCase{"user dirs relative ignored", std::nullopt, "XDG_PICTURES_DIR=\"Bilder\"",
                        "Pictures/GlimmerParlour"},
        PicturesDirCase{"no user dirs", std::nullopt, std::nullopt, "Pictures/GlimmerParlour"}));

// A link and whether it should be handed to the opener; a link that does not open must leave a
// "refused" log line.
struct LinkCase {
    const char* link;
    bool opens;
};

// Test names must stay on one line and free of blanks.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << "'";
    for (const char* p = c.link; *p; ++p) {
        // The cast keeps bytes from 0x80 up out of this branch where char is signed, since they
        // would be negative there. A newline, 0x0a, is written as \x0a.
        if (static_cast<unsigned char>(*p) <= 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(*p));
            *os << hex;
        } else {
            *os << *p;
        }
    }
    *os << "'";
}

class LinkFilterTest : public DesktopHostTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkFilterTest, OnlyWebAndStoreLinksReachTheOpener)
{
    const LinkCase& c = GetParam();
    LogCapture log;
    // Both methods have to apply the same filter. The record is cleared for each, so a launch by
    // the first cannot pass for one by the second.
    for (const char* method : {"onApp", "onDownApp"}) {
        launched.clear();
        host.callVoid(method, HostBridge::kStringArgument, c.link);
        if (c.opens) {
            // The link is one argument and arrives as given: no quoting is added and capital
            // letters stay.
            EXPECT_EQ(launched, (std::vector<Argv>{{"xdg-open", c.link}})) << method << " '" << c.link << "'";
        } else {
            EXPECT_TRUE(launched.empty()) << method << " '" << c.link << "'";
        }
    }
    // The log covers both methods, so a refused link leaves two lines, one from each.
    EXPECT_EQ(log.count("Host", "refused"), c.opens ? 0u : 2u) << c.link;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkFilterTest,
    ::testing::Values(LinkCase{"http://example.com/app", true},
                      LinkCase{"https://play.example.com/store/apps/details?id=com.a", true},
                      LinkCase{"market://details?id=com.glimmer.nails", true},
                      LinkCase{"HTTPS://EXAMPLE.COM", true}, LinkCase{"https://x/?a=1&b=$(id);`ls`", true},
                      LinkCase{"file:///etc/passwd", false}, LinkCase{"javascript:alert(1)", false},
                      LinkCase{"javascript:http://x", false}, LinkCase{"-x", false},
                      LinkCase{"--help", false}, LinkCase{"", false}, LinkCase{"http", false},
                      LinkCase{"http:example.com", false}, LinkCase{"http://", false},
                      LinkCase{"ftp://example.com", false}, LinkCase{" https://example.com", false},
                      LinkCase{"https://example.com/\nrm", false}, LinkCase{"https://exa mple.com", false},
                      LinkCase{"/usr/bin/xterm", false}));

TEST_F(DesktopHostTest, MailAttachesTheWrittenPictureByItsAbsolutePath)
{
    host.setPicturesDir((temp.path() / "album").string());
    // This only reserves a name. The host remembers it, which is why the mail call takes no
    // argument.
    auto path = picturePath();
    ASSERT_TRUE(path);

    LogCapture log;
    host.callVoid("sendEmailPrintScreen", HostBridge::kVoid);
    EXPECT_TRUE(launched.empty()) << "nothing to attach before the file is written";
    EXPECT_EQ(log.count("Host", "no picture to mail"), 1u);

    writeFile(*path);
    host.callVoid("sendEmailPrintScreen", HostBridge::kVoid);
    // Only the call made after the write is recorded, with the path as an argument of its own
    // after --attach.
    EXPECT_EQ(launched, (std::vector<Argv>{{"xdg-email", "--attach", *path}}));
}

TEST_F(DesktopHostTest, SavingLogsWhereThePictureIs)
{
    // Walks through the three states of a picture: no path handed out, a path without a file, and
    // a written file. One log spans them all, so each count of one also shows that no other step
    // gave that message.
    host.setPicturesDir((temp.path() / "album").string());
    LogCapture log;
    host.callVoid("savePrintScreen", HostBridge::kVoid);
    EXPECT_EQ(log.count("Host", "no picture to keep"), 1u);

    auto path = picturePath();
    host.callVoid("savePrintScreen", HostBridge::kVoid);
    EXPECT_EQ(log.count("Host", "was not written"), 1u);

    writeFile(*path);
    host.callVoid("savePrintScreen", HostBridge::kVoid);
    EXPECT_EQ(log.count("Host", "saved to the album: " + *path), 1u);
    EXPECT_TRUE(fs::is_regular_file(*path)) << "the album keeps the file";
}

TEST_F(DesktopHostTest, BannerReportsItsLoadHalfASecondOfGameTimeLater)
{
    int loads = 0;
    // The handler table is shared and this handler refers to a local, so it must not be called
    // once the test has returned.
    hostCallbackHandlers().onBannerSuccess = [&] { ++loads; };
    EXPECT_EQ(host.callString("getBannerHeight", HostBridge::kStringResult), "50");

    host.callVoid("showBanner", HostBridge::kVoid);
    EXPECT_TRUE(host.isBannerShowing());
    engine::Director::get().advance(29); // 0.483 s
    EXPECT_EQ(loads, 0);
    // 29 and 3 frames make 32, or 0.533 s at 60 frames a second, just past the half second.
    engine::Director::get().advance(3);
    EXPECT_EQ(loads, 1);
    // Two more seconds show that one request reports one load and does not repeat.
    engine::Director::get().advance(120);
    EXPECT_EQ(loads, 1);

    host.callVoid("hideBanner", HostBridge::kVoid);
    EXPECT_FALSE(host.isBannerShowing());
}

TEST_F(DesktopHostTest, TheBannersStateIsLoggedOnlyWhenItChanges)
{
    LogCapture log;
    // As the game asks: hidden at every scene change, shown again in every station.
    for (const char* call :
         {"hideBanner", "hideBanner", "showBanner", "showBanner", "hideBanner", "hideBanner", "showBanner"})
        host.callVoid(call, HostBridge::kVoid);
    // No banner shows at the start, so the first two hides change nothing. The changes are show,
    // hide, show, which gives one "hidden" and two "requested".
    EXPECT_EQ(log.count("Host", "banner hidden"), 1u);
    EXPECT_EQ(log.count("Host", "banner requested"), 2u);
}

TEST_F(DesktopHostTest, ClosingTheBannerReachesTheGameOnlyWhileOneShows)
{
    int closes = 0;
    hostCallbackHandlers().onBannerClose = [&] { ++closes; };
    LogCapture log;
    host.closeBanner();
    // A frame is stepped before the check because a callback wrongly queued would only be
    // delivered here.
    engine::Director::get().advance(1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(log.count("Host", "nothing to close"), 1u);

    host.callVoid("showBanner", HostBridge::kVoid);
    // The banner counts as showing from its request on, so it can be closed before its load has
    // been reported.
    host.closeBanner();
    EXPECT_EQ(closes, 0) << "delivered in the frame step, like a real host's callback";
    engine::Director::get().advance(1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(host.isBannerShowing());
    host.closeBanner();
    engine::Director::get().advance(1);
    EXPECT_EQ(closes, 1);
}

// Uses HostFixture directly, so that the test itself decides when the host is destroyed.
TEST_F(HostFixture, ReplacedHostReportsNoPendingBanner)
{
    int loads = 0;
    hostCallbackHandlers().onBannerSuccess = [&] { ++loads; };
    {
        DesktopHost host;
        host.callVoid("showBanner", HostBridge::kVoid);
        // Ten frames are 0.167 s, so the load is still pending when the host goes out of scope.
        engine::Director::get().advance(10);
    }
    // Steps well past the moment the load was due; a timer left behind would call into a destroyed
    // host.
    engine::Director::get().advance(60);
    EXPECT_EQ(loads, 0);
}

TEST_F(DesktopHostTest, AdvertsAndHostActionsAreCountedAndLogged)
{
    LogCapture log;
    host.callVoid("showSplash", HostBridge::kVoid);
    host.callVoid("showInterstitial", HostBridge::kVoid);
    host.callVoid("showInterstitial", HostBridge::kVoid);
    host.callVoid("onAllInit", HostBridge::kVoid);
    host.callVoid("onCommon", HostBridge::kVoid);
    EXPECT_EQ(host.splashCount(), 1);
    EXPECT_EQ(host.interstitialCount(), 2);
    EXPECT_EQ(log.count("Host", "onAllInit"), 1u);
    EXPECT_EQ(log.count("Host", "onCommon"), 1u);
    // Adverts and these notices are only counted or logged; no helper program is involved.
    EXPECT_TRUE(launched.empty());
}

TEST_F(DesktopHostTest, ExitGoesToTheInstalledHandler)
{
    LogCapture log;
    // Without a handler the call must return normally, since ending the process here would end the
    // test run.
    host.callVoid("onExit", HostBridge::kVoid);
    EXPECT_EQ(log.count("Host", "no exit handler"), 1u);

    int exits = 0;
    host.setExitHandler([&] { ++exits; });
    host.callVoid("onExit", HostBridge::kVoid);
    EXPECT_EQ(exits, 1);
}

// With the real launcher: the helper programs found on PATH, never a shell.
class RealLaunchTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        fs::create_directories(bin());
    }
    void TearDown() override
    {
        // Helpers run beside the test and write into the temp dir, so they are waited for before
        // it is removed, also when an assertion ended the test early.
        waitForChildProcesses();
        HostFixture::TearDown();
    }
    fs::path bin() const { return temp.path() / "bin"; }
    // A stand-in helper that writes each argument it got on a line of its own.
    void installRecorder(const char* name)
    {
        fs::path script = bin() / name;
        // The quoted "$@" keeps an argument with blanks on one line, and ">" replaces the record
        // at each run, so only the last call is kept. The shell is named by its full path because
        // PATH will hold nothing but bin().
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << (temp.path() / "args").string()
                              << "\"\n";
        // A file made by a stream has no execute permission, and the launcher could not run it.
        fs::permissions(script, fs::perms::owner_all);
    }
    std::vector<std::string> recordedArgs() const
    {
        // If no helper ran there is no file, and the result is an empty list.
        std::ifstream in(temp.path() / "args");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    TempDir temp;
};

TEST_F(RealLaunchTest, MailHandsThePictureToTheMailerOnPath)
{
    installRecorder("xdg-email");
    // PATH holds this folder alone, so a mailer installed on the machine cannot be picked up.
    EnvOverride path("PATH", bin().string());
    DesktopHost host;
    // A folder name a shell would act on: it must reach the mailer as it stands.
    host.setPicturesDir((temp.path() / "my album $(touch hacked); `touch hacked`").string());
    auto picture = host.callString("getSDPictures", HostBridge::kStringResult);
    ASSERT_TRUE(picture);
    std::ofstream(*picture) << "png";

    LogCapture log;
    host.callVoid("savePrintScreen", HostBridge::kVoid);
    EXPECT_EQ(log.count("Host", "saved to the album: " + *picture), 1u);
    // Waiting first gives the next check its meaning: a mailer started by mistake would have
    // finished writing by then.
    waitForChildProcesses();
    EXPECT_FALSE(fs::exists(temp.path() / "args")) << "saving opens no mailer";
    host.callVoid("sendEmailPrintScreen", HostBridge::kVoid);
    waitForChildProcesses();
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"--attach", *picture}));
    EXPECT_FALSE(fs::exists("hacked")) << "no shell read the path";
    EXPECT_EQ(log.count("Host", "mail client opened with " + *picture), 1u);
}

TEST_F(RealLaunchTest, MailWithoutAMailerOnPathLogsAndGoesOn)
{
    // bin() is empty in this test, so neither helper can be found.
    EnvOverride path("PATH", bin().string());
    DesktopHost host;
    host.setPicturesDir((temp.path() / "album").string());
    auto picture = host.callString("getSDPictures", HostBridge::kStringResult);
    ASSERT_TRUE(picture);
    std::ofstream(*picture) << "png";

    LogCapture log;
    host.callVoid("sendEmailPrintScreen", HostBridge::kVoid);
    EXPECT_EQ(log.count("Host", "no mail client available"), 1u);
    host.callVoid("onApp", HostBridge::kStringArgument, "https://example.com");
    EXPECT_EQ(log.count("Host", "no link opener available"), 1u);
}

TEST_F(RealLaunchTest, LinkReachesTheOpenerAsOneUntouchedArgument)
{
    installRecorder("xdg-open");
    EnvOverride path("PATH", bin().string());
    // Shell syntax of every kind, which only a shell would act on.
    const std::string link = "https://example.com/?a=1&b=$(touch${IFS}pwned);`id`'q'\"*";

    DesktopHost host;
    host.callVoid("onDownApp", HostBridge::kStringArgument, link);
    // The opener runs in a child process; its record is complete only after this wait.
    waitForChildProcesses();

    EXPECT_EQ(recordedArgs(), std::vector<std::string>{link});
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    // waitpid gives 0 while a child still runs and a process id for one not yet reaped. Only -1
    // with ECHILD means none is left, and clearing errno first shows that the value comes from
    // this call.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "every child has been reaped";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(RealLaunchTest, FailingHelperIsReapedAndItsStatusLogged)
{
    std::ofstream(bin() / "xdg-email") << "#!/bin/sh\nexit 3\n";
    fs::permissions(bin() / "xdg-email", fs::perms::owner_all);
    EnvOverride path("PATH", bin().string());
    DesktopHost host;
    host.setPicturesDir((temp.path() / "album").string());
    auto picture = host.callString("getSDPictures", HostBridge::kStringResult);
    std::ofstream(*picture) << "png";

    LogCapture log;
    host.callVoid("sendEmailPrintScreen", HostBridge::kVoid);
    // The exit status is known only once the child has been reaped, so the log is checked after
    // the wait.
    waitForChildProcesses();
    EXPECT_EQ(log.count("Host", "xdg-email exited with status 3"), 1u);
}

} // namespace
