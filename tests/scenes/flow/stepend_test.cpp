#include "scenes/flow/FlowShell.h"

#include "scenes/flow/StepEndView.h"

#include <algorithm>
#include <map>

using namespace engine;

namespace {

class StepEndTest : public flowtest::FlowShell {
protected:
    void writeBalloons()
    {
        for (int k = 1; k <= 4; ++k)
            writePicture("common/qiu" + std::to_string(k) + ".png", 60, 80);
    }
};

TEST_F(StepEndTest, EightBalloonsRiseInTwoWavesAndAreGoneIn3_7Seconds)
{
    writeBalloons();
    Ref<StepEndView> view = StepEndView::create();
    ASSERT_TRUE(view);
    TeskMainLayer::getInstance()->addChild(view);
    EXPECT_EQ(played("hecai.mp3"), 1u);

    std::vector<Ref<Node>> balloons(view->children().begin(), view->children().end());
    ASSERT_EQ(balloons.size(), 8u);
    const float half = 80 * 0.5f * 2 * 1.40625f;
    std::map<int, int> perColumn;
    for (const Ref<Node>& b : balloons) {
        EXPECT_FLOAT_EQ(b->scaleX(), 2 * 1.40625f);
        EXPECT_FLOAT_EQ(b->position().y, -half);
        perColumn[static_cast<int>(std::lround(b->position().x))]++;
    }
    EXPECT_EQ(perColumn, (std::map<int, int>{{216, 2}, {432, 2}, {648, 2}, {864, 2}}));

    // Watch each balloon until it removes itself; frame numbers are counted from the view's entry.
    std::vector<int> goneAt(8, -1);
    std::vector<float> lastShownBottom(8, -half * 2); // the balloon's lower edge on its last drawn frame
    for (int frame = 1; frame <= 60 * 4; ++frame) {
        frames(1);
        for (size_t i = 0; i < balloons.size(); ++i) {
            if (goneAt[i] < 0 && !balloons[i]->parent()) goneAt[i] = frame;
            if (balloons[i]->parent()) lastShownBottom[i] = balloons[i]->position().y - half;
        }
        if (frame == 47) { // 0.78 s: the second wave has not left yet
            for (size_t i = 4; i < 8; ++i)
                EXPECT_FLOAT_EQ(balloons[i]->position().y, -half) << i;
            for (size_t i = 0; i < 4; ++i)
                EXPECT_GT(balloons[i]->position().y, 0) << i;
        }
    }
    for (size_t i = 0; i < 8; ++i) {
        const float seconds = goneAt[i] / 60.0f;
        const float wait = i < 4 ? 0 : 0.8f;
        EXPECT_GE(seconds, wait + 1.0f - 0.02f) << "balloon " << i;
        EXPECT_LE(seconds, wait + 2.9f + 0.02f) << "balloon " << i;
    }
    EXPECT_TRUE(view->children().empty());
    // Where each balloon was when it removed itself: wholly past the top edge, its bottom on it.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(balloons[i]->position().y - half, kHeight) << "balloon " << i;
    // On the last frame a balloon is drawn, no more of it shows than the fastest one rises in a
    // frame (a 1 s flight): it slides out of view rather than vanishing half-way with its string.
    const float mostPerFrame = (kHeight + 2 * half) / 60.0f;
    for (size_t i = 0; i < 8; ++i) {
        const float shown = std::max(0.0f, kHeight - lastShownBottom[i]);
        EXPECT_LE(shown, mostPerFrame + 0.01f) << "balloon " << i << ": " << shown << " pixels still in view";
    }
}

TEST_F(StepEndTest, MissingPicturesGiveNoBalloonsButTheCheerStillSounds)
{
    Ref<StepEndView> view = StepEndView::create();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->children().empty());
    EXPECT_EQ(played("hecai.mp3"), 1u);
    EXPECT_TRUE(logged("qiu1"));
}

} // namespace
