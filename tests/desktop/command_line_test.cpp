/*
 * Passes argument lists to CommandLine::parse and checks either the options that come back or the
 * wording of the error. Accepted lists are tested for their parsed values, including the defaults
 * and the largest seed, while a table of refused lists pairs each with a piece of its expected
 * message. The remaining tests cover rules between options and the usage text. The tests share no
 * state, so they can run in any order.
 */
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The list holds no program name: the first element is already read as an option, which is why a
// bare "extra" is refused.
CommandLineResult parse(std::vector<std::string> args) { return CommandLine::parse(args); }

TEST(CommandLine, DefaultsWithNoArguments)
{
    CommandLineResult r = parse({});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.mute);
    EXPECT_FALSE(r.options.help);
    EXPECT_FALSE(r.options.logLevel);
    EXPECT_EQ(r.options.safeTop, 0);
    EXPECT_EQ(r.options.script, "");
    EXPECT_FALSE(r.options.seed);
}

TEST(CommandLine, EveryOptionIsRead)
{
    // Both spellings are mixed on purpose, "--data-dir /tmp/d" and "--pictures-dir=/tmp/p".
    // --headless passes because --script is present, and --monkey is left out because it cannot be
    // combined with --script.
    CommandLineResult r =
        parse({"--size", "720x1280", "--headless", "--data-dir", "/tmp/d", "--pictures-dir=/tmp/p",
               "--assets", "a", "--promo-url", "http://127.0.0.1:9", "--mute", "--safe-top", "44",
               "--log-level", "warn", "--script", "s.txt", "--seed", "4294967295"});
    ASSERT_TRUE(r.ok()) << r.error;
    const DesktopOptions& o = r.options;
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.picturesDir, "/tmp/p");
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.promoUrl, "http://127.0.0.1:9");
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.safeTop, 44);
    // Must stop the test when no level was set, since the next line dereferences it.
    ASSERT_TRUE(o.logLevel);
    EXPECT_EQ(*o.logLevel, engine::log::Level::Warn);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(parse({"--seed=0"}).options.seed, 0u);
    EXPECT_TRUE(parse({"--help"}).options.help);
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason)
{
    // errorPart is matched as a substring, so the rest of a message can change freely. Several
    // rows sit on a limit: --safe-top 960 equals the default height and must be below it, and seed
    // 4294967296 is one past the largest 32-bit value.
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"extra"}, "unknown option \"extra\""},
        {{"--size"}, "needs a value"},
        {{"--size", "540"}, "bad --size"},
        {{"--size", "0x960"}, "bad --size"},
        {{"--size", "540x-9"}, "bad --size"},
        {{"--size", "99999x960"}, "bad --size"},
        {{"--size", "540x960x2"}, "bad --size"},
        {{"--size", " 540x960"}, "bad --size"},
        {{"--safe-top", "-1"}, "bad --safe-top"},
        {{"--safe-top", "ten"}, "bad --safe-top"},
        {{"--safe-top", "960"}, "less than the window height"},
        {{"--size", "100x100", "--safe-top", "100"}, "less than the window height"},
        {{"--log-level", "loud"}, "bad --log-level"},
        {{"--log-level", "off"}, "bad --log-level"},
        {{"--promo-url", "file:///etc/passwd"}, "bad --promo-url"},
        {{"--data-dir", ""}, "non-empty"},
        {{"--data-dir="}, "non-empty"},
        {{"--script"}, "needs a value"},
        {{"--headless=yes"}, "takes no value"},
        {{"--monkey", "0"}, "bad --monkey"},
        {{"--monkey", "many"}, "bad --monkey"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--headless", "--mute"}, "--headless needs --script FILE"},
        {{"--seed", "-1"}, "bad --seed"},
        {{"--seed", "4294967296"}, "bad --seed"},
        {{"--seed", "0x10"}, "bad --seed"},
        {{"--monkey", "5", "--script", "s.txt"}, "cannot be used together"},
    };
    for (const Case& c : cases) {
        CommandLineResult r = parse(c.args);
        // args[0] is the label in failure output, so every row needs at least one argument.
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

TEST(CommandLine, MonkeyAndSeed)
{
    CommandLineResult r = parse({"--monkey", "100000", "--seed=4294967295"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.monkey, 100000);
    EXPECT_EQ(r.options.seed, 4294967295u);
    EXPECT_FALSE(parse({}).options.seed);
}

TEST(CommandLine, SafeTopIsCheckedAgainstTheFinalSize)
{
    // 1000 is over the default height of 960 but under the 1200 that follows, so checking
    // --safe-top as soon as it is read would wrongly refuse this list.
    EXPECT_TRUE(parse({"--safe-top", "1000", "--size", "540x1200"}).ok());
}

TEST(CommandLine, UsageNamesEveryOption)
{
    std::string u = CommandLine::usage("glimmerparlour");
    // This list is kept by hand, so a new option is only covered once its name is added here.
    for (const char* o : {"--size", "--headless", "--data-dir", "--pictures-dir", "--assets", "--promo-url",
                          "--mute", "--safe-top", "--log-level", "--script", "--monkey", "--seed", "--help"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}

} // namespace
