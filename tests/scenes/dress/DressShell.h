#pragma once

// The shell over the built asset pack, in the dressing scene, with the log kept for the test.

#include "support/ShellFixture.h"

#include "app/TeskMainLayer.h"
#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "host/RecordingHost.h"
#include "scenes/dress/DressView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dresstest {

class DressShell : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        auto lines = lines_;
        engine::log::setSink([lines](engine::log::Level, const std::string& tag, const std::string& message) {
            lines->push_back(tag + ": " + message);
        });
        buildRoot();
        frames(1);
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        engine::log::resetSink();
    }

    void enter(CURRENTSCENE scene)
    {
        TeskScreenManager::getInstance()->changeScene(scene);
        step(1.5f);
    }

    DressView* view() const
    {
        for (auto& child : TeskMainLayer::getInstance()->children()) {
            if (auto* v = dynamic_cast<DressView*>(child.get())) return v;
        }
        return nullptr;
    }
    engine::Node* ui(const char* name) const
    {
        return view() ? view()->getUINode()->childByName(name) : nullptr;
    }

    using ShellFixture::tap;
    void tap(const engine::Node* node) { tap(centreOf(node)); }

    size_t logCount(const std::string& fragment) const
    {
        return std::count_if(lines_->begin(), lines_->end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    }

private:
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

} // namespace dresstest
