#pragma once

// The shell fixture for the polish station: the built asset pack, a fresh stroke engine, the
// root scene with its layers, and the log lines of the test.

#include "support/SceneShell.h"

#include "app/TeskData.h"
#include "app/TeskMainLayer.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Director.h"
#include "paint/TeskDrawManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace makeuptest {

class MakeupShell : public SceneShell {
protected:
    void SetUp() override
    {
        SceneShell::SetUp();
        TeskDrawManager::destroyInstance();
        buildRootKeepingLog();
    }

    void TearDown() override
    {
        TeskDrawManager::destroyInstance();
        SceneShell::TearDown();
    }

    static std::vector<engine::Ref<engine::Node>>& nails() { return TeskData::getInstance()->ZhiJiaList; }

    // A stored nail picture as the drawing view makes it: the nail's box on screen and a rim of
    // two pixels, anchored at the nail's centre, with the nail's size on screen as its content size.
    static engine::Ref<engine::RenderTarget> paintedNail(engine::Size nailOnScreen)
    {
        const int w = static_cast<int>(std::ceil(nailOnScreen.width)) + 4;
        const int h = static_cast<int>(std::ceil(nailOnScreen.height)) + 4;
        engine::Ref<engine::RenderTarget> target = engine::RenderTarget::create(w, h);
        target->setContentSize(nailOnScreen);
        return target;
    }

    // The drag of a finger in steps of one frame each.
    void dragAlong(engine::Vec2 from, engine::Vec2 to, int steps)
    {
        touchDown(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            touchMove(from + (to - from) * t);
            frames(1);
        }
        touchUp(to);
        frames(1);
    }
};

} // namespace makeuptest
