/*
 * Tests the page that shows the policy text, opened through TeskSDKManager as the game would and
 * found again among the running scene's children. The page shows a loading sign until the manager
 * has the text, then lays it out in a label inside a scroll view, so a non-null scrollView() is
 * the signal the tests wait for. The text stays with the manager after the page closes, which is
 * why a later opening needs no request.
 */
#include "app/TeskSDKManager.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/scene/Scene.h"
#include "privacy/YinSiZhengCeKuangView.h"
#include "privacy/YinSiZhengCeManager.h"
#include "promo/PromoFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class PolicyViewerTest : public PromoFixture {
protected:
    static YinSiZhengCeManager* policy() { return YinSiZhengCeManager::getInstance(); }
    // Looks the page up afresh on each call and gives null once it has left the scene, so no test
    // holds a pointer to a closed page. Only direct children of the scene are searched.
    static YinSiZhengCeKuangView* viewer()
    {
        for (const Ref<Node>& c : Director::get().runningScene()->children())
            if (auto* v = dynamic_cast<YinSiZhengCeKuangView*>(c.get())) return v;
        return nullptr;
    }
};

TEST_F(PolicyViewerTest, WaitsWithOneRequestAtATimeThenShowsTheTextWithAQuarterScreenBelow)
{
    PromoServerOptions slow;
    slow.delayMs = 300; // answers arrive after several 0.5 s retries of game time
    startServer(slow);
    buildRoot();
    TeskSDKManager::onYinSiZhengCe();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_NE(find("video_loading"), nullptr);
    // Two seconds of game time are 120 frames with a pause of 300 microseconds each, so they can
    // pass in far less real time than the server's delay. The count may still be 0 here if the
    // request has not arrived yet.
    stepGameTime(2);
    EXPECT_LE(server->requests("policy"), 1) << "never two requests on their way";
    ASSERT_TRUE(stepUntil([] { return viewer()->scrollView() != nullptr; }));
    EXPECT_EQ(find("video_loading"), nullptr);
    auto* info = dynamic_cast<Label*>(viewer()->getUINode()->childByName("info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), policy()->getYinSiNeiRong());
    float h = info->renderedHeight();
    EXPECT_GT(h, 100);
    float H = Director::get().windowSize().height;
    // The 50 units of margin scale with the page, but the quarter screen does not. With h = 1000,
    // a scale of 0.5 and H = 800, the content is 525 + 200 = 725 high.
    EXPECT_FLOAT_EQ(viewer()->scrollView()->contentSize().height,
                    (h + 50) * viewer()->getUINode()->scaleX() + H * 0.25f);
}

TEST_F(PolicyViewerTest, ASecondOpeningShowsTheTextAtOnceAndAFarReleaseCloses)
{
    startServer();
    buildRoot();
    TeskSDKManager::onYinSiZhengCe();
    ASSERT_TRUE(stepUntil([] { return viewer()->scrollView() != nullptr; }));
    Node* close = find("close");
    ASSERT_NE(close, nullptr);
    touchDown(centreOf(close));
    frames(1);
    // The finger goes down on the button and lifts near the corner of the screen; the page must
    // close all the same.
    touchUp({10, 10});
    frames(1);
    EXPECT_EQ(viewer(), nullptr);

    int sent = policy()->requestsSent();
    TeskSDKManager::onYinSiZhengCe();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_NE(viewer()->scrollView(), nullptr) << "laid out at once";
    EXPECT_EQ(find("video_loading"), nullptr);
    // Gives a late request the chance to show up before the count is compared.
    frames(60);
    EXPECT_EQ(policy()->requestsSent(), sent);
}

TEST_F(PolicyViewerTest, APageOfLineBreaksIsCutAtTwoThousandLinesAndARealLongPolicyShowsWhole)
{
    struct Case {
        const char* what;
        std::string content;
        bool cut;
    };
    std::string breaks, paragraphs;
    for (int i = 0; i < 3000; ++i)
        breaks += "x<br/>";
    // 20,000 CJK characters in 200 paragraphs: a long real policy, under the label's 64 KiB.
    for (int p = 0; p < 200; ++p) {
        paragraphs += "<p>";
        for (int c = 0; c < 100; ++c)
            paragraphs += "隐";
        paragraphs += "</p>";
    }
    const Case cases[] = {{"3,000 line breaks", breaks, true}, {"20,000 CJK characters", paragraphs, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto logLines = std::make_shared<std::vector<std::string>>();
        // The sink holds its own share of the vector, so a message logged after this round's scope
        // ends still has a place to go.
        engine::log::setSink([logLines](engine::log::Level, const std::string&, const std::string& message) {
            logLines->push_back(message);
        });
        auto logged = [&](const std::string& fragment) {
            return std::any_of(logLines->begin(), logLines->end(),
                               [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
        };
        // The content goes into the JSON unescaped, so a case must not contain quotes, backslashes
        // or raw line breaks.
        startServerWithData(dataWith({{"protocal_1", R"({"data":{"p_content":")" + c.content + R"("}})"}}));
        buildRoot();
        TeskSDKManager::onYinSiZhengCe();
        ASSERT_TRUE(stepUntil([] { return viewer() && viewer()->scrollView() != nullptr; }));
        auto* info = dynamic_cast<Label*>(viewer()->getUINode()->childByName("info"));
        ASSERT_NE(info, nullptr);
        const std::string& shown = info->text();
        size_t lines = static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n'));
        // The height of a single row at the page's own font size, used as the unit for the limits
        // below.
        float line = Label::create("隐", info->fontSize(), 640)->renderedHeight();
        if (c.cut) {
            // 2000 kept lines and the ellipsis line each end in a break, giving 2001. The ellipsis
            // takes 3 bytes in UTF-8, so the 6-byte tail compared next is the last kept "x" line
            // and the ellipsis line.
            EXPECT_EQ(lines, YinSiZhengCeKuangView::kMaxLines + 1);
            EXPECT_EQ(shown.substr(shown.size() - 6), "x\n…\n");
            EXPECT_TRUE(logged("the policy has 3000 lines; the page shows its first 2000"));
            EXPECT_EQ(policy()->getYinSiNeiRong().size(), 3000u * 2) << "the text itself is kept whole";
            EXPECT_LT(info->renderedHeight(), 2002 * line * 1.01f);
        } else {
            EXPECT_EQ(shown, policy()->getYinSiNeiRong());
            EXPECT_FALSE(logged("cut"));
            // The integer division gives 740 rows. Even with 27 characters to a row, each
            // 100-character paragraph would need 4 rows, 800 in all, so a text laid out whole
            // clears this bound.
            EXPECT_GT(info->renderedHeight(), 20000 / 27 * line) << "every character is laid out";
        }
        // However many rows, the text keeps only the pixels of its letters.
        EXPECT_LT(info->pixelCount() * 4, (c.cut ? 4u : 72u) << 20);
        engine::log::resetSink();
    }
}

} // namespace
