#pragma once

// Runs the real executable headless with a script and reads back what it left behind.

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;    // exit status, or -1 when the program did not exit normally
    std::string output; // stdout and stderr together
    long peakKiB = 0;   // the program's peak resident memory
};

inline std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A scratch folder per test: data, pictures, scripts, dumps.
class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised names hold a '/': keep the folder one level deep, so TearDown removes it all.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("gp_e2e_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "pictures");
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Runs the program with `args` (no program name); a watchdog kills it after two minutes of real
    // time so a hung run fails instead of stalling the suite.
    Outcome runProgram(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {GP_BINARY_DIR "/glimmerparlour"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);

        std::string log = path("output-" + std::to_string(runs++) + ".txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!videoDriver.empty()) setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // In sanitizer builds the GL driver and the font library keep allocations until exit; only
        // real memory errors should fail a run.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        Outcome out;
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << cargv[0] << ": " << std::strerror(rc);
            return out;
        }
        int status = 0;
        rusage usage{};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &usage);
                ADD_FAILURE() << "the program did not finish in two minutes";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        out.peakKiB = usage.ru_maxrss; // KiB on Linux
        out.output = readText(log);
        return out;
    }

    // Headless with this test's data and pictures folders and the script text.
    Outcome runScript(const std::string& script, std::vector<std::string> extra = {})
    {
        std::string file = path("script-" + std::to_string(runs) + ".txt");
        writeText(file, script);
        std::vector<std::string> args = {
            "--headless",     "--mute",      "--data-dir",         path("data"), "--pictures-dir",
            path("pictures"), "--promo-url", "http://127.0.0.1:9", "--script",   file};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(args);
    }

    rapidjson::Document readDump(const std::string& name)
    {
        rapidjson::Document d;
        std::string text = readText(dir / name);
        d.Parse(text.c_str());
        EXPECT_FALSE(d.HasParseError()) << name << " is not JSON: " << text.substr(0, 200);
        if (d.HasParseError()) d.SetObject();
        return d;
    }

    fs::path dir;
    int runs = 0;
    // The video driver runs get; empty leaves SDL to choose from the environment.
    std::string videoDriver = "offscreen";
};

// Depth-first search of a dumped tree.
inline const rapidjson::Value* findNode(const rapidjson::Value& node, const char* member,
                                        const std::string& value)
{
    if (!node.IsObject()) return nullptr;
    if (node.HasMember(member) && node[member].IsString() && value == node[member].GetString()) return &node;
    if (!node.HasMember("children") || !node["children"].IsArray()) return nullptr;
    for (const rapidjson::Value& child : node["children"].GetArray())
        if (const rapidjson::Value* hit = findNode(child, member, value)) return hit;
    return nullptr;
}

inline const rapidjson::Value* byType(const rapidjson::Value& node, const std::string& type)
{
    return findNode(node, "type", type);
}
inline const rapidjson::Value* byName(const rapidjson::Value& node, const std::string& name)
{
    return findNode(node, "name", name);
}

inline int sceneOf(const rapidjson::Document& d) { return d.HasMember("scene") ? d["scene"].GetInt() : -1; }

inline const rapidjson::Value& rootOf(const rapidjson::Document& d)
{
    static const rapidjson::Value none(rapidjson::kObjectType);
    return d.HasMember("root") ? d["root"] : none;
}

} // namespace e2e
