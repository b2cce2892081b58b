// Every nail painted as the drawing view keeps it, for the benchmarks of the stations that show
// painted hands: a window-sized picture holding the nail's polish around the anchor, its content
// size the nail's size on screen.
#pragma once

#include "BenchShell.h"
#include "app/TeskData.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Sprite.h"

namespace bench {

inline void paintEveryNail()
{
    using namespace engine;
    TeskData* data = TeskData::getInstance();
    for (size_t n = 0; n < TeskData::kNailCount; ++n) {
        Ref<RenderTarget> nail = RenderTarget::create(kWidth, kHeight);
        Ref<Sprite> polish = Sprite::create("4-1/B3_0016_1.png");
        nail->beginWithClear({0, 0, 0, 0});
        if (polish) {
            polish->setPosition(kWidth / 2.0f, kHeight / 2.0f);
            nail->draw(polish.get());
        }
        nail->end();
        nail->setContentSize({90, 120});
        data->ZhiJiaList[n] = nail;
    }
}

} // namespace bench
