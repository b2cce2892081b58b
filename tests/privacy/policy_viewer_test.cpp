/*
 * Opens the privacy policy viewer as a player would and checks its waiting state, its layout and
 * its closing. The viewer polls the manager in game time while the answer arrives in real time.
 * Until the text is there it shows a loading node and has no scroll view, so scrollView() turning
 * non-null marks the end of the wait.
 */
#include "app/TeskSDKManager.h"
#include "engine/render/Label.h"
#include "engine/scene/Scene.h"
#include "privacy/YinSiZhengCeKuangView.h"
#include "privacy/YinSiZhengCeManager.h"
#include "promo/PromoFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class PolicyViewerTest : public PromoFixture {
protected:
    static YinSiZhengCeManager* policy() { return YinSiZhengCeManager::getInstance(); }
    // Looks only among the direct children of the running scene; null means the viewer is closed.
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
    // Two seconds of game time cover about four retries. The count may still be 0 if the request
    // has not reached the server yet.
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
    // The text height plus 50 is scaled with the layout, the quarter screen is not. For h = 1000,
    // a scale of 1.5 and H = 1920 this gives 1575 + 480 = 2055.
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
    // The release is far from the button: the press alone decides.
    touchUp({10, 10});
    frames(1);
    EXPECT_EQ(viewer(), nullptr);

    int sent = policy()->requestsSent();
    TeskSDKManager::onYinSiZhengCe();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_NE(viewer()->scrollView(), nullptr) << "laid out at once";
    EXPECT_EQ(find("video_loading"), nullptr);
    // About one second, longer than the 0.5 s retry interval, so a viewer that still polled would
    // have sent a request.
    frames(60);
    EXPECT_EQ(policy()->requestsSent(), sent);
}

} // namespace
