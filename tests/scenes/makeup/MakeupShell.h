#pragma once

// The shell fixture for the polish station: the built asset pack, a fresh stroke engine, the
// root scene with its layers, and the log lines of the test.

#include "support/ShellFixture.h"

#include "app/TeskData.h"
#include "app/TeskMainLayer.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Director.h"
#include "paint/TeskDrawManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace makeuptest {

class MakeupShell : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        TeskDrawManager::destroyInstance();
        auto lines = lines_;
        engine::log::setSink([lines](engine::log::Level, const std::string& tag, const std::string& message) {
            lines->push_back(tag + ": " + message);
        });
        buildRoot();
        frames(1);
    }

    void TearDown() override
    {
        TeskDrawManager::destroyInstance();
        ShellFixture::TearDown();
        engine::log::resetSink();
    }

    size_t loggedCount(const std::string& fragment) const
    {
        return static_cast<size_t>(
            std::count_if(lines_->begin(), lines_->end(),
                          [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }
    bool logged(const std::string& fragment) const { return loggedCount(fragment) > 0; }

    static std::vector<engine::Ref<engine::Node>>& nails() { return TeskData::getInstance()->ZhiJiaList; }

    // A stored nail picture as the drawing view makes it: window-sized, anchored at the nail's
    // centre, with the nail's size on screen as its content size.
    static engine::Ref<engine::RenderTarget> paintedNail(engine::Size nailOnScreen, engine::Vec2 centre)
    {
        engine::Size win = engine::Director::get().windowSize();
        engine::Ref<engine::RenderTarget> target =
            engine::RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
        target->setAnchorPoint({centre.x / win.width, centre.y / win.height});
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

private:
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

} // namespace makeuptest
