#pragma once

#include "host/HostCallbacks.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

// Collects every log line (debug included) while alive.
class LogCapture {
public:
    LogCapture() : oldLevel_(engine::log::level())
    {
        engine::log::setLevel(engine::log::Level::Debug);
        engine::log::setSink([this](engine::log::Level lv, const std::string& tag, const std::string& msg) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({lv, tag, msg});
        });
    }
    ~LogCapture()
    {
        engine::log::resetSink();
        engine::log::setLevel(oldLevel_);
    }

    struct Line {
        engine::log::Level level;
        std::string tag;
        std::string message;
    };
    std::vector<Line> lines() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Lines of the tag whose message holds `part`.
    size_t count(const std::string& tag, const std::string& part) const
    {
        size_t n = 0;
        for (const auto& l : lines())
            n += l.tag == tag && l.message.find(part) != std::string::npos;
        return n;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    engine::log::Level oldLevel_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gp-host-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets (or with nullopt unsets) an environment variable and puts the old value back on exit.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride()
    {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Every host test starts from a bare director and the default callback handlers.
class HostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::get().reset();
        resetHostCallbackHandlers();
    }
    void TearDown() override
    {
        engine::Director::get().reset();
        resetHostCallbackHandlers();
    }
};

} // namespace hosttest
