/*
 * Tests how a policy page's HTML becomes plain text, how the JSON body carrying it is read, and
 * how the manager fetches and keeps the result. The first three tests work on plain strings and
 * need no server or scene. The client tests set the address first (a local server or a refused
 * port), then build the root scene, ask for the policy and step frames until the answer or the
 * failure has been handled.
 */
#include "engine/services/HttpClient.h"
#include "privacy/PolicyBody.h"
#include "privacy/YinSiZhengCeManager.h"
#include "promo/PromoFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Marks are matched by position, not by nesting. In "&a&b;c; x" the run from the first & to the
// first ; becomes one space, and "c;" stays because no & is left before it. Entities such as &amp;
// and &lt; also give a space, not their character.
TEST(PolicyText, Decoding)
{
    struct Case {
        const char* what;
        std::string html;
        std::string text;
    } cases[] = {
        {"two paragraphs, one break", "<p>one<br/>two</p><p>three</p>", "one\ntwo\nthree\n"},
        {"entities become single spaces", "a &nbsp;&amp;b", "a   b\n"},
        {"an unclosed tag stays", "a < b", "a < b\n"},
        {"empty content", "", "\n"},
        {"separator at the start", "</p>x", "\nx\n"},
        {"two breaks in a row", "a<br/><br/>b", "a\n\nb\n"},
        {"tags inside a line", "<p><strong>Bold</strong> &lt;x&gt;</p>", "Bold  x \n"},
        {"UTF-8 passes through", "<p>隐私政策</p>", "隐私政策\n"},
        {"an ampersand without a semicolon", "<p>a & b</p>", "a & b\n"},
        {"a tag runs to the first close after its open", "<a<b>c>d", "c>d\n"},
        {"an entity runs to the first semicolon", "&a&b;c; x", " c; x\n"},
        {"entities are read after the tags are gone", "&<b>;x", " x\n"},
        {"an unclosed entity after a tag", "<i>&amp", "&amp\n"},
        {"an unclosed tag after a closed one", "<b>x</b><y", "x<y\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YinSiZhengCeManager::toPlainText(c.html), c.text) << c.what;
}

TEST(PolicyText, TheLargestBodyTheClientTakesDecodesInOnePass)
{
    // 16 MB, the client's cap on a body: removing the first mark over and over took minutes.
    constexpr size_t kBytes = engine::HttpClient::kDefaultMaxBodySize;
    std::string tags;
    tags.reserve(kBytes);
    while (tags.size() + 3 < kBytes)
        tags += "<b>";
    EXPECT_EQ(YinSiZhengCeManager::toPlainText("<p>" + tags + "kept</p>"), "kept\n");
    std::string entities;
    entities.reserve(kBytes);
    while (entities.size() + 4 < kBytes)
        entities += "&lt;";
    std::string spaces = YinSiZhengCeManager::toPlainText(entities);
    // Each 4-byte entity becomes one space, so the text is a quarter as long plus the final line
    // break. The next check finds the first non-space at the last index, which rules out a stray
    // byte anywhere earlier.
    EXPECT_EQ(spaces.size(), entities.size() / 4 + 1);
    EXPECT_EQ(spaces.find_first_not_of(' '), spaces.size() - 1);
}

TEST(PolicyText, BodyTable)
{
    struct Case {
        const char* body;
        // An empty string means p_content was found and is empty; nullopt means the body holds no
        // usable string there.
        std::optional<std::string> content;
    } cases[] = {
        {R"({"data":{"p_content":"<p>x</p>","p_type":1},"code":200})", "<p>x</p>"},
        {R"({"data":{"p_content":""}})", ""},
        {R"({"data":{"p_content":7}})", std::nullopt},
        {R"({"data":{"p_content":["x"]}})", std::nullopt},
        {R"({"data":"p_content"})", std::nullopt},
        {R"({"p_content":"x"})", std::nullopt},
        {"<html>", std::nullopt},
        {"", std::nullopt},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(parsePolicyBody(c.body, &why), c.content) << c.body;
        // A reason is given exactly when there is no content, so empty content must leave it
        // blank.
        EXPECT_EQ(why.empty(), c.content.has_value()) << c.body;
    }
    std::string deep(1000000, '[');
    std::string why;
    EXPECT_FALSE(parsePolicyBody(deep, &why).has_value());
    EXPECT_EQ(why, "nested 1000000 levels deep") << "refused before it is parsed";
    // Within the limit (64 levels in all), a deep member of no interest is ignored.
    auto nested = [](int n) {
        return R"({"data":{"p_content":"x","extra":)" + std::string(n, '[') + std::string(n, ']') + "}}";
    };
    // The outer object and "data" are two levels, so 62 arrays reach 64 and pass. With 63 the
    // depth is 65 and the whole body is refused, although p_content itself is readable.
    EXPECT_EQ(parsePolicyBody(nested(62)), "x");
    EXPECT_EQ(parsePolicyBody(nested(63)), std::nullopt);
}

class PolicyClientTest : public PromoFixture {
protected:
    // Static, so the lambdas given to stepUntil can call it without capturing the fixture.
    static YinSiZhengCeManager* policy() { return YinSiZhengCeManager::getInstance(); }
};

TEST_F(PolicyClientTest, FetchesAndDecodesWithOneRequestAtATime)
{
    startServer();
    buildRoot();
    policy()->addYinSiHttp();
    policy()->addYinSiHttp(); // while the first is on its way: nothing
    EXPECT_TRUE(policy()->isRequestPending());
    ASSERT_TRUE(stepUntil([] { return !policy()->getYinSiNeiRong().empty(); }));
    EXPECT_EQ(server->requests("policy"), 1);
    EXPECT_EQ(server->paths().back(), "/port/api/protocal?p_type=1");
    std::string text = policy()->getYinSiNeiRong();
    EXPECT_NE(text.find("隐私政策 Privacy Policy\n"), std::string::npos);
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    // No frame is stepped after this call, so the count below is of requests sent, not answered.
    // Teardown cancels the transfer.
    policy()->addYinSiHttp();
    EXPECT_EQ(policy()->requestsSent(), 2) << "asking again after the answer sends again";
}

TEST_F(PolicyClientTest, FailuresLeaveTheTextAsItWas)
{
    for (std::string fault : {"error", "garbage", "types", "truncated", "stall", "refused"}) {
        SCOPED_TRACE(fault);
        // SetUp has already run once for this test, so each round first takes down the shell it
        // finds. The checks below expect the count of sent requests to start from zero in every
        // round.
        TearDown();
        SetUp();
        // A stalled body fails after this long (real time) instead of the default half minute.
        engine::HttpClient::get().setTimeout(std::chrono::milliseconds(400));
        if (fault == "refused")
            pointAtRefusedPort();
        else
            startFaultyServer(fault, "policy");
        buildRoot();
        policy()->setYinSiNeiRong("before\n");
        policy()->addYinSiHttp();
        policy()->addYinSiHttp(); // while the first is on its way: nothing
        // Waits on the pending flag because the text must not change here and so cannot signal the
        // end.
        ASSERT_TRUE(stepUntil([] { return !policy()->isRequestPending(); }));
        EXPECT_EQ(policy()->getYinSiNeiRong(), "before\n");
        EXPECT_EQ(policy()->requestsSent(), 1);
        // TearDown dropped the last round's server and the refused round starts none, so the
        // pointer is null there.
        if (server) {
            EXPECT_EQ(server->requests("policy"), 1);
        }
        policy()->addYinSiHttp();
        EXPECT_EQ(policy()->requestsSent(), 2) << "a failure does not block the next request";
    }
    engine::HttpClient::get().setTimeout(engine::HttpClient::kDefaultTimeout);
}

} // namespace
