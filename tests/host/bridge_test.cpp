/*
 * Exercises calls to the host that are looked up by method name together with a signature string.
 * One table holds lookups that must fail: each row prepares a RecordingHost, calls it through
 * HostBridge and expects nothing recorded and one debug line. The tests after it pin down the
 * recorder's own record and script, the replacement of the process-wide bridge, and the signatures
 * on which DesktopHost and RecordingHost must agree. The process-wide bridge outlives a test, so
 * the test that swaps it also puts the default back.
 */
#include "host/DesktopHost.h"
#include "support/RecordingHost.h"

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using hosttest::HostFixture;
using hosttest::LogCapture;
using Call = RecordingHost::Call;

// A row runs `script` first, then hands the same host to `call`. Void calls have no result, so
// their rows return an empty optional to fit the check used for getters. `method` is the text the
// log line must contain.
struct FailedLookup {
    const char* what;
    std::function<void(RecordingHost&)> script;
    std::function<std::optional<std::string>(HostBridge&)> call;
    const char* method;
};

// GoogleTest finds this through the namespace of the type; without it a failing row would be
// printed as raw bytes.
void PrintTo(const FailedLookup& c, std::ostream* os) { *os << c.what; }

// HostFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FailedLookupTest : public HostFixture, public ::testing::WithParamInterface<FailedLookup> {};

TEST_P(FailedLookupTest, CallsNothingAndGettersFallBack)
{
    const FailedLookup& c = GetParam();
    RecordingHost host;
    c.script(host);
    // Starts after the script, so that only the call itself can add to the single line expected
    // below.
    LogCapture log;

    std::optional<std::string> answer = c.call(host);

    EXPECT_FALSE(answer) << c.what;
    // For the void rows this and the log line are the real proof, as their answer is empty
    // whatever the host does.
    EXPECT_TRUE(host.calls().empty()) << c.what;
    auto lines = log.lines();
    // An ASSERT, because the checks below index the first line and must not run when there is
    // none.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].level, engine::log::Level::Debug);
    EXPECT_EQ(lines[0].tag, "Host");
    EXPECT_NE(lines[0].message.find(c.method), std::string::npos) << lines[0].message;
}

auto noScript = [](RecordingHost&) {};

INSTANTIATE_TEST_SUITE_P(
    Table, FailedLookupTest,
    ::testing::Values(
        FailedLookup{"missing getter", [](RecordingHost& h) { h.setMissing("getBannerHeight"); },
                     [](HostBridge& h) { return h.callString("getBannerHeight", HostBridge::kStringResult); },
                     "getBannerHeight"},
        FailedLookup{"missing getter with an answer scripted earlier",
                     [](RecordingHost& h) {
                         // The order matters: the answer comes first, so the row shows that a
                         // later setMissing wins over it.
                         h.setAnswer("getSDPictures", "/tmp/x.png");
                         h.setMissing("getSDPictures");
                     },
                     [](HostBridge& h) { return h.callString("getSDPictures", HostBridge::kStringResult); },
                     "getSDPictures"},
        FailedLookup{"missing void method", [](RecordingHost& h) { h.setMissing("showBanner"); },
                     [](HostBridge& h) {
                         h.callVoid("showBanner", HostBridge::kVoid);
                         return std::optional<std::string>();
                     },
                     "showBanner"},
        FailedLookup{"missing method with an argument", [](RecordingHost& h) { h.setMissing("onApp"); },
                     [](HostBridge& h) {
                         h.callVoid("onApp", HostBridge::kStringArgument, "https://x/?id=com.a");
                         return std::optional<std::string>();
                     },
                     "onApp"},
        FailedLookup{"wrong signature", noScript,
                     [](HostBridge& h) {
                         // The name is right but onApp is declared as "(Ljava/lang/String;)V", so
                         // asking for "()V" must find no method.
                         h.callVoid("onApp", HostBridge::kVoid);
                         return std::optional<std::string>();
                     },
                     "onApp"},
        FailedLookup{"getter asked as void", noScript,
                     [](HostBridge& h) {
                         // The return type counts too: a getter is not found when asked for as a
                         // method returning nothing.
                         h.callVoid("getBannerHeight", HostBridge::kVoid);
                         return std::optional<std::string>();
                     },
                     "getBannerHeight"},
        FailedLookup{"unknown name", noScript,
                     [](HostBridge& h) { return h.callString("getCoins", HostBridge::kStringResult); },
                     "getCoins"}));

TEST_F(HostFixture, RecordingHostRecordsCallsInOrder)
{
    RecordingHost host;
    host.setAnswer("getBannerHeight", "50");
    host.callVoid("hideBanner", HostBridge::kVoid);
    EXPECT_EQ(host.callString("getBannerHeight", HostBridge::kStringResult), "50");
    host.callVoid("onApp", HostBridge::kStringArgument, "market://details?id=com.a");
    // A known getter without a scripted answer gives nullopt just like a failed lookup, but the
    // call is still recorded, as the fourth entry below shows.
    EXPECT_EQ(host.callString("getSDPictures", HostBridge::kStringResult), std::nullopt);
    host.callVoid("showBanner", HostBridge::kVoid);

    // An entry holds name, signature and argument. The "50" answered to getBannerHeight is not
    // part of it.
    std::vector<Call> expected{{"hideBanner", "()V", std::nullopt},
                               {"getBannerHeight", "()Ljava/lang/String;", std::nullopt},
                               {"onApp", "(Ljava/lang/String;)V", "market://details?id=com.a"},
                               {"getSDPictures", "()Ljava/lang/String;", std::nullopt},
                               {"showBanner", "()V", std::nullopt}};
    EXPECT_EQ(host.calls(), expected);
    EXPECT_EQ(host.count("showBanner"), 1u);

    host.clear();
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(host.callString("getBannerHeight", HostBridge::kStringResult), "50")
        << "clear keeps the script";
}

TEST_F(HostFixture, ScriptedAnswerMakesAnUnknownMethodPresent)
{
    RecordingHost host;
    EXPECT_FALSE(host.hasMethod("getCoins", HostBridge::kStringResult));
    host.setAnswer("getCoins", "12");
    EXPECT_EQ(host.callString("getCoins", HostBridge::kStringResult), "12");
    // The other side of the rule: showBanner is already known as "()V", so scripting an answer
    // does not turn it into a getter.
    host.setAnswer("showBanner", "ignored");
    EXPECT_FALSE(host.hasMethod("showBanner", HostBridge::kStringResult))
        << "a known method keeps its signature";
}

TEST_F(HostFixture, ProcessHostDefaultsToTheDesktopAndCanBeReplaced)
{
    HostBridge::set(nullptr);
    EXPECT_NE(dynamic_cast<DesktopHost*>(&HostBridge::get()), nullptr);

    auto recording = std::make_unique<RecordingHost>();
    // Ownership moves into the bridge on the next line, so this pointer is only for looking and
    // must not be used after the host is replaced again below.
    RecordingHost* raw = recording.get();
    HostBridge::set(std::move(recording));
    EXPECT_EQ(&HostBridge::get(), raw);
    HostBridge::get().callVoid("onCommon", HostBridge::kVoid);
    EXPECT_EQ(raw->callNames(), std::vector<std::string>{"onCommon"});

    HostBridge::set(nullptr);
    EXPECT_NE(dynamic_cast<DesktopHost*>(&HostBridge::get()), nullptr);
}

TEST_F(HostFixture, EveryHelperMethodHasItsDeclaredSignature)
{
    // The signatures are spelled out instead of taken from the HostBridge constants, so a changed
    // constant cannot change both sides of the comparison. They are Java method descriptors:
    // arguments in the brackets, then the result, with V for none.
    struct Row {
        const char* name;
        const char* signature;
    };
    const Row rows[] = {
        {"showSplash", "()V"},
        {"showBanner", "()V"},
        {"hideBanner", "()V"},
        {"getBannerHeight", "()Ljava/lang/String;"},
        {"showInterstitial", "()V"},
        {"onAllInit", "()V"},
        {"onCommon", "()V"},
        {"onExit", "()V"},
        {"onApp", "(Ljava/lang/String;)V"},
        {"onDownApp", "(Ljava/lang/String;)V"},
        {"getSDPictures", "()Ljava/lang/String;"},
        {"savePrintScreen", "()V"},
        {"sendEmailPrintScreen", "()V"},
    };
    DesktopHost desktop;
    RecordingHost recording;
    for (const Row& r : rows) {
        // Compares the characters, where EXPECT_EQ on two C strings would compare pointers; a null
        // result fails the check instead of crashing.
        EXPECT_STREQ(HostBridge::knownSignature(r.name), r.signature) << r.name;
        EXPECT_TRUE(desktop.hasMethod(r.name, r.signature)) << r.name;
        EXPECT_TRUE(recording.hasMethod(r.name, r.signature)) << r.name;
    }
}

} // namespace
