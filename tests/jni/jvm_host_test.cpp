// The JNI host and the native callbacks on a real VM made in this process: every table call
// reaches a Java host, a helper without the methods or with other signatures gets fallbacks, a
// throwing host leaves nothing pending, and every callback takes effect on the main thread.

#include "JvmSupport.h"

#include "../host/HostTestSupport.h"
#include "support/ShellFixture.h"

#include "app/TeskData.h"
#include "app/TeskMainLayer.h"
#include "app/TeskSDKManager.h"
#include "app/TeskScreenManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostBridge.h"
#include "host/HostCallbacks.h"
#include "jni/JniGame.h"
#include "jni/JniHost.h"
#include "jni/ModifiedUtf8.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// JNI looks a method up by name and exact signature, so these texts must match the Java
// declarations character for character.
constexpr const char* kVoid = "()V";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";
constexpr const char* kStringResult = "()Ljava/lang/String;";

// The argument is set just for the rows that take a string; makeCall decides by it which callVoid
// form to use.
struct TableCall {
    const char* name;
    const char* signature;
    std::optional<std::string> argument;
};

// Every method of the host helper, with arguments where it takes one.
const std::vector<TableCall>& tableCalls()
{
    // The order matters: a test below reads its answers by position, 3 for getBannerHeight and 10
    // for getSDPictures, and compares the whole recorded sequence.
    static const std::vector<TableCall> calls = {
        {"showSplash", kVoid, {}},
        {"showBanner", kVoid, {}},
        {"hideBanner", kVoid, {}},
        {"getBannerHeight", kStringResult, {}},
        {"showInterstitial", kVoid, {}},
        {"onAllInit", kVoid, {}},
        {"onCommon", kVoid, {}},
        {"onExit", kVoid, {}},
        {"onApp", kStringArg, std::string("market://details?id=com.example.game")},
        {"onDownApp", kStringArg, std::string("https://example.com/caf\xc3\xa9/\xf0\x9f\x98\x80")},
        {"getSDPictures", kStringResult, {}},
        {"savePrintScreen", kVoid, {}},
        {"sendEmailPrintScreen", kVoid, {}},
    };
    return calls;
}

// Gives a getter's answer, and nothing for a void call or a getter without one. Tests of failing
// hosts can therefore expect nullopt from each row.
std::optional<std::string> makeCall(const TableCall& c)
{
    HostBridge& host = HostBridge::get();
    // Making a std::string compares the text; two const char* would be compared by address.
    if (std::string(c.signature) == kStringResult) return host.callString(c.name, c.signature);
    if (c.argument) {
        host.callVoid(c.name, c.signature, *c.argument);
    } else {
        host.callVoid(c.name, c.signature);
    }
    return std::nullopt;
}

// Bound to Probe.runHostCalls: the calls run inside one native frame, where leaked local
// references would pile up and -Xcheck:jni would say so.
void JNICALL runHostCalls(JNIEnv*, jclass, jint count)
{
    // Goes round the 13 rows in turn: 10000 calls are 769 full rounds and the first three rows
    // once more.
    const auto& calls = tableCalls();
    for (jint i = 0; i < count; ++i)
        makeCall(calls[static_cast<size_t>(i) % calls.size()]);
}

// Handed to vmEnv, which runs it a single time, while the VM is being made. runHostCalls has to be
// bound before a test calls it through Java.
void bindTestNatives(JNIEnv* env)
{
    jclass probe = env->FindClass("com/oxbirch/glimmerparlour/tests/Probe");
    // The casts are needed because JNINativeMethod declares its texts as char*. "(I)V" stands for
    // the one jint parameter and no result.
    JNINativeMethod m{const_cast<char*>("runHostCalls"), const_cast<char*>("(I)V"),
                      reinterpret_cast<void*>(runHostCalls)};
    if (!probe || env->RegisterNatives(probe, &m, 1) != 0) ADD_FAILURE() << "cannot bind Probe.runHostCalls";
    env->DeleteLocalRef(probe);
}

// Gives each test a fresh JniHost and a cleared record on a VM shared by all of them. env belongs
// to the thread that made the VM, so the helpers below must be called on that thread.
class JvmHostTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The first test creates the VM and later ones get the same env back, as the VM lives
        // until the process ends.
        env = jvmtest::vmEnv(bindTestNatives);
        ASSERT_NE(env, nullptr) << "no Java VM";
        useHelper(JniHost::kHelperClass);
        probeVoid("installRecording");
        // Marks where this test's share of the VM output begins, so that a warning from an earlier
        // test is not reported again.
        vmOutputBefore = jvmtest::vmOutput().size();
    }

    void TearDown() override
    {
        // The checked VM reports misuse of JNI as text and does not fail the call, so each test
        // has to look through what was printed.
        std::string printed = jvmtest::vmOutput().substr(vmOutputBefore);
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << "the checked VM complained:\n" << printed;
        ShellFixture::TearDown();
    }

    // Takes the class name in JNI form, with slashes. The class may be missing or lack methods;
    // the host is still installed and its calls then find nothing.
    void useHelper(const std::string& helperClass)
    {
        HostBridge::set(std::make_unique<JniHost>(helperClass));
    }

    void probeVoid(const char* name)
    {
        jclass cls = nullptr;
        jmethodID m = jvmtest::probeMethod(env, cls, name, kVoid);
        ASSERT_NE(m, nullptr) << name;
        env->CallStaticVoidMethod(cls, m);
        expectNothingPending(name);
        env->DeleteLocalRef(cls);
    }

    // Sets what the recording Java host returns from the named getter. NewStringUTF expects JNI's
    // modified UTF-8, so callers pass ASCII; the word NON_ASCII_PATH makes the Java side answer
    // with a path beyond ASCII.
    void answer(const char* name, const char* value)
    {
        jclass cls = nullptr;
        jmethodID m = jvmtest::probeMethod(env, cls, "answer", "(Ljava/lang/String;Ljava/lang/String;)V");
        jstring n = env->NewStringUTF(name);
        jstring v = env->NewStringUTF(value);
        env->CallStaticVoidMethod(cls, m, n, v);
        expectNothingPending("answer");
        // This thread is not inside a native method called from Java, so no return frees its local
        // references and they are deleted by hand.
        env->DeleteLocalRef(n);
        env->DeleteLocalRef(v);
        env->DeleteLocalRef(cls);
    }

    // Probe.calls(), Probe.threads() or Probe.variantCalls(): ASCII text.
    std::string probeText(const char* name)
    {
        jclass cls = nullptr;
        jmethodID m = jvmtest::probeMethod(env, cls, name, kStringResult);
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, m));
        expectNothingPending(name);
        std::string out;
        // A null result leaves the text empty, as GetStringUTFChars must not be given null.
        if (text) {
            const char* chars = env->GetStringUTFChars(text, nullptr);
            // Copied before the release, after which the characters may no longer be read.
            out = chars;
            env->ReleaseStringUTFChars(text, chars);
            env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(cls);
        return out;
    }

    bool threadAlive(const char* name)
    {
        jclass cls = nullptr;
        jmethodID m = jvmtest::probeMethod(env, cls, "threadAlive", "(Ljava/lang/String;)Z");
        jstring n = env->NewStringUTF(name);
        bool alive = env->CallStaticBooleanMethod(cls, m, n);
        expectNothingPending("threadAlive");
        env->DeleteLocalRef(n);
        env->DeleteLocalRef(cls);
        return alive;
    }

    // Has Probe run the named callback, on this thread or on another Java thread. The callback
    // must have been queued by the time this returns, since tests step a single frame next and
    // expect its effect. Only setAppList uses the argument; the others get an empty one.
    void fire(const char* callback, const char* argument, bool otherThread)
    {
        jclass cls = nullptr;
        jmethodID m = jvmtest::probeMethod(env, cls, "fire", "(Ljava/lang/String;Ljava/lang/String;Z)V");
        jstring c = env->NewStringUTF(callback);
        jstring a = env->NewStringUTF(argument);
        env->CallStaticVoidMethod(cls, m, c, a, static_cast<jboolean>(otherThread));
        expectNothingPending(callback);
        env->DeleteLocalRef(c);
        env->DeleteLocalRef(a);
        env->DeleteLocalRef(cls);
    }

    void expectNothingPending(const std::string& after)
    {
        // Most JNI functions must not be called while an exception is pending. It is printed and
        // cleared here, so the test fails at this point and the calls after it still work.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << "a Java exception is pending after " << after;
        }
    }

    JNIEnv* env = nullptr;
    size_t vmOutputBefore = 0;
};

TEST_F(JvmHostTest, EveryTableCallReachesTheJavaHostWithItsArguments)
{
    answer("getBannerHeight", "50");
    answer("getSDPictures", "NON_ASCII_PATH");
    std::vector<std::optional<std::string>> answers;
    for (const TableCall& c : tableCalls()) {
        answers.push_back(makeCall(c));
        expectNothingPending(c.name);
    }
    // Probe writes characters beyond ASCII as UTF-16 escapes. The four bytes f0 9f 98 80 are
    // U+1F600, which Java holds as the pair d83d, de00.
    EXPECT_EQ(probeText("calls"), "showSplash\nshowBanner\nhideBanner\ngetBannerHeight\nshowInterstitial\n"
                                  "onAllInit\nonCommon\nonExit\n"
                                  "onApp(market://details?id=com.example.game)\n"
                                  "onDownApp(https://example.com/caf\\u00e9/\\ud83d\\ude00)\n"
                                  "getSDPictures\nsavePrintScreen\nsendEmailPrintScreen");
    EXPECT_EQ(answers[3], std::optional<std::string>("50"));
    EXPECT_EQ(answers[10], std::optional<std::string>("/tmp/\xe7\x85\xa7\xe7\x89\x87/\xf0\x9f\x98\x80.png"))
        << "a non-ASCII answer comes back as the same UTF-8";
    EXPECT_EQ(probeText("threads"), "main") << "the calls ran on the calling thread";
    // TeskSDKManager adds 15 to the host's number: 50 gives 65 here, and a host without an answer
    // gives 15 in the tests below.
    EXPECT_EQ(TeskSDKManager::getBannerHeight(), 65);
}

TEST_F(JvmHostTest, AnUnansweredGetterFallsBack)
{
    // A getter the Java host was not told to answer comes back as nullopt, not as an empty string.
    EXPECT_EQ(HostBridge::get().callString("getSDPictures", kStringResult), std::nullopt);
    EXPECT_EQ(TeskSDKManager::getBannerHeight(), 15);
    EXPECT_EQ(probeText("calls"), "getSDPictures\ngetBannerHeight") << "both reached the host";
}

TEST_F(JvmHostTest, TheWindowsCloseKeyReachesADesktopHostAndNothingElse)
{
    // callExtra belongs to JniHost and not to the common interface. The cast holds because
    // useHelper installs a JniHost.
    auto& host = static_cast<JniHost&>(HostBridge::get());
    host.callExtra("closeBanner");
    EXPECT_EQ(probeText("calls"), "closeBanner");

    useHelper("com/oxbirch/glimmerparlour/tests/PartialHost");
    hosttest::LogCapture log;
    static_cast<JniHost&>(HostBridge::get()).callExtra("closeBanner");
    expectNothingPending("closeBanner");
    // A missing extra is logged under JNI with its own wording, unlike a missing table method,
    // which is logged under Host.
    EXPECT_EQ(log.count("JNI", "the host has no closeBanner"), 1u);
}

TEST_F(JvmHostTest, HelpersWithoutTheMethodsOrWithOtherSignaturesCallNothing)
{
    struct Row {
        const char* helper;
        const char* reached; // what the helper wrote down
    };
    const Row rows[] = {
        {"com/oxbirch/glimmerparlour/tests/PartialHost",
         "showBanner\nonApp(market://details?id=com.example.game)"},
        {"com/oxbirch/glimmerparlour/tests/WrongSignatureHost", ""},
        {"com/oxbirch/glimmerparlour/tests/NoSuchHost", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.helper);
        useHelper(r.helper);
        // Empties the Java record, so that a row sees only the calls of its own helper.
        probeVoid("clear");
        hosttest::LogCapture log;
        size_t missing = 0;
        for (const TableCall& c : tableCalls()) {
            std::optional<std::string> answer = makeCall(c);
            expectNothingPending(c.name);
            // Holds for the getters as well, since none of these helpers has one with the right
            // signature.
            EXPECT_EQ(answer, std::nullopt) << c.name;
        }
        // Counts the names that do not occur in the row's expected record. PartialHost is reached
        // by 2 of the 13 calls, so 11 are missing; for the other two helpers it is all 13.
        for (const TableCall& c : tableCalls())
            missing += std::string(r.reached).find(c.name) == std::string::npos;
        // Has to come before the getBannerHeight check below, which makes one more call without a
        // method behind it and would raise the count.
        EXPECT_EQ(log.count("Host", "no host method"), missing)
            << "one line for each call that found nothing";
        EXPECT_EQ(probeText("variantCalls"), r.reached);
        EXPECT_EQ(TeskSDKManager::getBannerHeight(), 15);
        EXPECT_EQ(probeText("calls"), "") << "the installed Java host was not reached either";
    }
}

TEST_F(JvmHostTest, JavaStringsAndExceptionTextsArriveAsUtf8)
{
    // A NUL and a character above U+FFFF: the two places where JNI's own encoding differs.
    const std::string utf8 = std::string("nail \0polish ", 13) + "\xF0\x9F\x92\x85";
    // In modified UTF-8 the NUL becomes two non-zero bytes, so c_str() still carries the whole
    // text, and the character above U+FFFF becomes a surrogate pair of three bytes each.
    jvm::LocalRef<jstring> text(env, env->NewStringUTF(mutf8::fromUtf8(utf8).c_str()));
    ASSERT_TRUE(text);
    EXPECT_EQ(jvm::toUtf8(env, text.get()), utf8);
    // A null reference is a normal case, for example a getter that returned null, and gives no
    // text.
    EXPECT_EQ(jvm::toUtf8(env, nullptr), std::nullopt);

    hosttest::LogCapture log;
    jvm::LocalRef<jclass> failure(env, env->FindClass("java/lang/IllegalStateException"));
    ASSERT_TRUE(failure);
    // ThrowNew only leaves the exception pending. clearException then has to report that there was
    // one, log its class and message, and clear it.
    env->ThrowNew(failure.get(), mutf8::fromUtf8("polish \xF0\x9F\x92\x85 spilt").c_str());
    EXPECT_TRUE(jvm::clearException(env, "a test failure"));
    EXPECT_EQ(log.count("JNI", "java.lang.IllegalStateException: polish \xF0\x9F\x92\x85 spilt"), 1u);

    // A host's megabyte of exception text makes one line of the longest length, marked as cut.
    log.clear();
    env->ThrowNew(failure.get(), std::string(1 << 20, 'x').c_str());
    EXPECT_TRUE(jvm::clearException(env, "a long failure"));
    // The log was emptied before the throw, so this one line comes from the long exception alone.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_LE(log.lines()[0].message.size(), engine::log::kLongestLine);
    // The beginning of the text survives the cut, so the line still tells what failed and with
    // which exception.
    EXPECT_EQ(log.count("JNI", "a long failure: java.lang.IllegalStateException: xxx"), 1u);
    EXPECT_EQ(log.count("JNI", "[cut: "), 1u);
}

TEST_F(JvmHostTest, BrokenUtf8ReachesJavaWithEachBadByteReplaced)
{
    struct Row {
        const char* what;
        std::string sent;
        const char* received; // as Probe.calls() writes it
    };
    // Each byte that cannot be part of a valid character becomes one U+FFFD. A three-byte
    // character cut after two bytes gives two, and the four bytes above U+10FFFF give four. Good
    // characters around a bad byte are kept, as the last row shows.
    const Row rows[] = {
        {"a stray byte", "market://a\xffz", "market://a\\ufffdz"},
        {"a cut character", "market://\xe6\x97", "market://\\ufffd\\ufffd"},
        {"an overlong slash", "market://\xc0\xaf", "market://\\ufffd\\ufffd"},
        {"a lone surrogate", "market://\xed\xa0\x80", "market://\\ufffd\\ufffd\\ufffd"},
        {"above U+10FFFF", "market://\xf4\x90\x80\x80", "market://\\ufffd\\ufffd\\ufffd\\ufffd"},
        {"good text around bad", "caf\xc3\xa9\x80\xf0\x9f\x98\x80", "caf\\u00e9\\ufffd\\ud83d\\ude00"},
    };
    for (const Row& r : rows) {
        probeVoid("clear");
        HostBridge::get().callVoid("onApp", kStringArg, r.sent);
        expectNothingPending(r.what);
        EXPECT_EQ(probeText("calls"), std::string("onApp(") + r.received + ")") << r.what;
    }
}

TEST_F(JvmHostTest, AThrowingHostLeavesNoExceptionPending)
{
    // The methods of this helper note their name and then throw, so a call can be shown to have
    // arrived although it failed.
    useHelper("com/oxbirch/glimmerparlour/tests/ThrowingHost");
    hosttest::LogCapture log;
    for (const TableCall& c : tableCalls()) {
        EXPECT_EQ(makeCall(c), std::nullopt) << c.name;
        expectNothingPending(c.name);
    }
    std::string reached = probeText("variantCalls");
    for (const TableCall& c : tableCalls())
        EXPECT_NE(reached.find(c.name), std::string::npos) << c.name << " was not reached";
    // One line for each of the 13 calls. Checked before getBannerHeight below, which makes the
    // host throw once more.
    EXPECT_EQ(log.count("JNI", "java.lang.IllegalStateException: host failure in"), tableCalls().size());
    EXPECT_EQ(TeskSDKManager::getBannerHeight(), 15);

    useHelper(JniHost::kHelperClass);
    answer("getBannerHeight", "20");
    EXPECT_EQ(TeskSDKManager::getBannerHeight(), 35) << "calls after the failures work";
}

TEST_F(JvmHostTest, TenThousandCallsInOneNativeFrameLeaveTheCheckedVmQuiet)
{
    // With answers set, the getters return real Java strings, so the run also covers the
    // references made for results.
    answer("getBannerHeight", "50");
    answer("getSDPictures", "/tmp/p.png");
    jclass cls = nullptr;
    jmethodID m = jvmtest::probeMethod(env, cls, "runHostCalls", "(I)V");
    ASSERT_NE(m, nullptr);
    // Called through Java so that all 10000 calls share one native frame. References are freed
    // only when that frame returns, so one leaked by each call would add up.
    env->CallStaticVoidMethod(cls, m, static_cast<jint>(10000));
    expectNothingPending("runHostCalls");
    env->DeleteLocalRef(cls);

    jclass probe = nullptr;
    jmethodID count = jvmtest::probeMethod(env, probe, "callCount", "()I");
    // The Java side counts the calls, which shows that the quiet VM was not due to calls that
    // never arrived.
    EXPECT_EQ(env->CallStaticIntMethod(probe, count), 10000);
    expectNothingPending("callCount");
    env->DeleteLocalRef(probe);
    // The fixture's tear-down checks that the VM printed no warning.
}

TEST_F(JvmHostTest, AGameThreadTheVmDoesNotKnowIsAttachedOnceAndDetachedAtItsEnd)
{
    answer("getBannerHeight", "50");
    // A plain C++ thread has no JNIEnv of its own, and the fixture's env is not valid on it, so
    // the host has to attach the thread to the VM before calling Java.
    std::thread game([] {
        for (int i = 0; i < 100; ++i)
            HostBridge::get().callVoid("showBanner", kVoid);
        EXPECT_EQ(TeskSDKManager::getBannerHeight(), 65);
    });
    // The thread must have ended before the checks below, because detaching belongs to its end.
    game.join();
    // A single name for all 101 calls: one thread, attached under this name.
    EXPECT_EQ(probeText("threads"), "GlimmerParlour game");
    EXPECT_FALSE(threadAlive("GlimmerParlour game")) << "detached when the thread ended";
}

// Pairs the Java callback's name with the handler member it should run. The member pointer lets
// one loop cover different fields of the same struct.
struct CallbackRow {
    const char* name;
    std::function<void()> HostCallbackHandlers::*slot;
};

TEST_F(JvmHostTest, EveryCallbackTakesEffectOnTheMainThreadInsideAFrame)
{
    const CallbackRow rows[] = {
        {"onBannerSuccess", &HostCallbackHandlers::onBannerSuccess},
        {"onBannerClose", &HostCallbackHandlers::onBannerClose},
        {"onInterstitialSuccess", &HostCallbackHandlers::onInterstitialSuccess},
        {"onInterstitialCloseComplete", &HostCallbackHandlers::onInterstitialCloseComplete},
    };
    for (const CallbackRow& r : rows) {
        for (bool otherThread : {false, true}) {
            SCOPED_TRACE(std::string(r.name) +
                         (otherThread ? " from another Java thread" : " from the main thread"));
            int runs = 0;
            std::thread::id ranOn;
            // Noting the thread id as well as the count tells a handler run by the frame step from
            // one run directly on the Java thread.
            hostCallbackHandlers().*r.slot = [&] {
                ++runs;
                ranOn = std::this_thread::get_id();
            };
            fire(r.name, "", otherThread);
            EXPECT_EQ(runs, 0) << "queued, not run inside the call";
            frames(1);
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(ranOn, std::this_thread::get_id());
            // A second frame shows that the queued callback was used up and is not delivered
            // again.
            frames(1);
            EXPECT_EQ(runs, 1);
            // The handler refers to locals of this loop pass, so it is removed before they go out
            // of scope.
            hostCallbackHandlers().*r.slot = nullptr;
        }
    }
}

TEST_F(JvmHostTest, AppListsFromJavaLandInTheDataStore)
{
    TeskSDKManager::installHostCallbacks();
    // What the word LONG should arrive as: 5000 names from com.example.app0000 to
    // com.example.app4999. The Java side builds the list itself from that word.
    std::vector<std::string> longList;
    for (int i = 0; i < 5000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "com.example.app%04d", i);
        longList.push_back(name);
    }
    struct Row {
        const char* argument;
        std::vector<std::string> expected;
    };
    // The empty text must give an empty list and not a list with one empty name. NON_ASCII is
    // another word that the Java side expands.
    const Row rows[] = {
        {"com.a,com.b", {"com.a", "com.b"}},
        {"", {}},
        {"LONG", longList},
        {"NON_ASCII", {"caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xf0\x9f\x98\x80game"}},
    };
    for (const Row& r : rows) {
        for (bool otherThread : {false, true}) {
            SCOPED_TRACE(std::string(r.argument) + (otherThread ? " from another Java thread" : ""));
            // A known old value tells a list that was replaced from one that was never touched,
            // which matters most for the row expecting an empty list.
            TeskData::getInstance()->setAppList({"stale"});
            fire("setAppList", r.argument, otherThread);
            EXPECT_EQ(TeskData::getInstance()->getAppList(), std::vector<std::string>{"stale"});
            frames(1);
            EXPECT_EQ(TeskData::getInstance()->getAppList(), r.expected);
        }
    }
}

TEST_F(JvmHostTest, TheBannerCycleRunsFromJavaCallbacks)
{
    answer("getBannerHeight", "50");
    // Builds the running scene, in which the two nodes below are looked up by name.
    buildRoot();
    TeskSDKManager::installHostCallbacks();
    Node* strip = Director::get().runningScene()->childByName("banner_bg");
    Node* advert = Director::get().runningScene()->childByName("__ads");
    ASSERT_TRUE(strip && advert);
    // Height by which the main layer is raised to make room for the banner; 0 while none shows.
    auto lift = [] { return TeskMainLayer::getInstance()->position().y; };

    TeskScreenManager::getInstance()->changeScene(SCENE_MASK);
    step(1.2f);
    EXPECT_NE(probeText("calls").find("showBanner"), std::string::npos);
    EXPECT_FALSE(strip->isVisible()) << "nothing shows before the host reports a load";

    fire("onBannerSuccess", "", true);
    frames(1);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(advert->isVisible());
    // The same sum as in getBannerHeight: the host's 50 plus 15.
    EXPECT_FLOAT_EQ(lift(), 65);

    fire("onBannerClose", "", true);
    frames(1);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(advert->isVisible());
    EXPECT_FLOAT_EQ(lift(), 0);
    EXPECT_TRUE(TeskData::getInstance()->getBannerClose());

    // Forgets the first showBanner, so that the searches below can only find a new request.
    probeVoid("clear");
    TeskScreenManager::getInstance()->changeScene(SCENE_DRESS);
    step(1.2f);
    EXPECT_EQ(probeText("calls").find("showBanner"), std::string::npos) << "a closed banner stays away";
    // Time alone is not expected to bring the banner back; the scene change after it makes the
    // request.
    step(60);
    TeskScreenManager::getInstance()->changeScene(SCENE_MAKEUP);
    step(1.2f);
    EXPECT_NE(probeText("calls").find("showBanner"), std::string::npos)
        << "back after 60 s and a scene change";
}

// The game run as a Java host runs it (jnigame::start on a VM thread), with a script that dumps
// the screen after three seconds, so a run that ended early leaves no dump.
class JniGameRunTest : public JvmHostTest {
protected:
    int play()
    {
        // The stream is closed at the end of this statement, so the script is complete before the
        // game opens it. The dump follows the three-second wait and is therefore the mark of a
        // full run.
        std::ofstream(scratch.path() / "script.txt")
            << "wait 3\ndump " << (scratch.path() / "late.json").string() << "\n";
        // Blocks until the game has ended and returns its status. Data and pictures go into the
        // scratch folder, and the promo address is on the local machine, so a run needs no
        // network.
        return jnigame::start({"--headless", "--mute", "--assets=" GP_BINARY_DIR "/assets", "--data-dir",
                               (scratch.path() / "data").string(), "--pictures-dir",
                               (scratch.path() / "pictures").string(), "--promo-url", "http://127.0.0.1:9",
                               "--script", (scratch.path() / "script.txt").string()});
    }
    bool playedToTheEnd() const { return std::filesystem::exists(scratch.path() / "late.json"); }

    hosttest::TempDir scratch;
};

TEST_F(JniGameRunTest, AQuitCountsForTheRunWhoseStartHasBegunAndNoOther)
{
    // Before any start: nothing to end, and the next run is not touched by it.
    jnigame::quit();
    EXPECT_EQ(play(), 0);
    EXPECT_TRUE(playedToTheEnd());
    // A dump left by this run would make the next one look as if it had played to the end.
    std::filesystem::remove(scratch.path() / "late.json");

    // The earliest moment a host can ask: start has begun, the game has not set up anything yet.
    const engine::log::Level level = engine::log::level();
    // Lowered so that the start message reaches the sink; the previous level is put back after the
    // run.
    engine::log::setLevel(engine::log::Level::Debug);
    // Asks to quit from within the log call made by start itself. This hits the early moment
    // exactly on every run, which a second thread with a delay could not promise.
    engine::log::setSink([](engine::log::Level, const std::string& tag, const std::string& message) {
        if (tag == "JNI" && message == "starting the game") jnigame::quit();
    });
    int status = play();
    engine::log::resetSink();
    engine::log::setLevel(level);
    // A requested quit counts as a normal end, so only the missing dump tells this run from a full
    // one.
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(playedToTheEnd()) << "the quit was lost: the run played its whole script";

    // A quit after the run has ended is not kept for the next one.
    jnigame::quit();
    EXPECT_EQ(play(), 0);
    EXPECT_TRUE(playedToTheEnd());
}

} // namespace
