#pragma once

// The shell fixture of the scene suites: the root scene built with the test's log lines kept, and
// the changes of scene as the player makes them.

#include "support/ShellFixture.h"

#include "app/TeskScreenManager.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class SceneShell : public ShellFixture {
protected:
    void TearDown() override
    {
        ShellFixture::TearDown();
        engine::log::resetSink();
    }

    // Keeps every log line from here on, then builds the root scene with its layers and runs one
    // frame.
    void buildRootKeepingLog()
    {
        auto lines = lines_;
        engine::log::setSink([lines](engine::log::Level, const std::string& tag, const std::string& message) {
            lines->push_back(tag + ": " + message);
        });
        buildRoot();
        frames(1);
    }

    // Changes scene and waits for the loading cover to go.
    void enter(CURRENTSCENE scene)
    {
        TeskScreenManager::getInstance()->changeScene(scene);
        step(1.5f);
    }

    // The kept log lines ("tag: message") holding `fragment`.
    size_t logCount(const std::string& fragment) const
    {
        return static_cast<size_t>(
            std::count_if(lines_->begin(), lines_->end(),
                          [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }
    bool logged(const std::string& fragment) const { return logCount(fragment) > 0; }

private:
    std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};
