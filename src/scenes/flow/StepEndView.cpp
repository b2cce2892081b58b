/*
 * Sends eight balloons up the window and plays one sound. Each balloon carries its own sequence of
 * optional delay, rise and removal, so the sprites clean themselves up while the view itself stays
 * until someone removes it.
 */
#include "scenes/flow/StepEndView.h"

#include "app/TeskScreenManager.h"
#include "app/TeskSoundManager.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "engine/base/Random.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kBalloons = 8;
constexpr float kSecondWaveDelay = 0.8f;

} // namespace

void StepEndView::onRun()
{
    const Size win = Director::get().windowSize();
    const float scale = 2 * TeskScreenManager::getScreenSmallScale(768, 1024);
    for (int i = 0; i < kBalloons; ++i) {
        // k runs 1 to 4 twice and picks both picture and column. For i = 5, k is 2: the second
        // picture at two fifths of the width, the same column as i = 1.
        const int k = i % 4 + 1;
        Ref<Sprite> balloon = Sprite::create("common/qiu" + std::to_string(k) + ".png");
        if (!balloon) continue;
        addChild(balloon);
        balloon->setScale(scale);
        // Needs the scale set just above; it is half the height as drawn, which puts the start
        // just below the bottom edge.
        const float half = balloon->contentSize().height * 0.5f * balloon->scaleY();
        const float x = win.width / 5 * static_cast<float>(k);
        const float startY = -half;
        balloon->setPosition(x, startY);
        // A remainder of 0 gives 1.0 s and 19 gives 2.9 s.
        const float seconds = static_cast<float>(random::next() % 20 + 10) / 10.0f;
        // The end is a half height past the top edge, so a balloon leaves the screen whole
        // instead of vanishing with half of it and its string still in view.
        const Vec2 top{x, win.height + half};
        std::vector<Ref<Action>> steps;
        if (i >= 4) steps.push_back(Delay::create(kSecondWaveDelay));
        steps.push_back(MoveTo::create(seconds, top));
        steps.push_back(RemoveSelf::create());
        balloon->runAction(Sequence::create(std::move(steps)));
    }
    TeskSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}
