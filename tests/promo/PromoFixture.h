#pragma once

#include "PromoServer.h"
#include "app/ServerAddress.h"
#include "engine/scene/Director.h"
#include "promo/AppManager.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

// The shell booted headless, with the sample promotion server running in this process on
// 127.0.0.1 and the game pointed at it. Catalogue bodies can be replaced per test: a test folder
// holds the lists it writes and borrows the generated icons.
class PromoFixture : public ShellFixture {
protected:
    void TearDown() override
    {
        ShellFixture::TearDown(); // cancels the client's transfers first
        server.reset();
        ServerAddress::setPromoBase("");
        if (!customData.empty()) std::filesystem::remove_all(customData);
    }

    // A data folder whose list `type` ("1", "2", "5") or "protocal_1" bodies are the given text;
    // the other lists come from the generated folder.
    std::string dataWith(const std::map<std::string, std::string>& bodies)
    {
        namespace fs = std::filesystem;
        customData =
            (fs::temp_directory_path() / ("gp_promo_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
        fs::remove_all(customData);
        fs::create_directories(customData);
        fs::create_directory_symlink(fs::path(GP_PROMO_DATA_DIR) / "icons", fs::path(customData) / "icons");
        for (const char* f : {"applist_1.json", "applist_2.json", "applist_5.json", "protocal_1.json"})
            fs::copy_file(fs::path(GP_PROMO_DATA_DIR) / f, fs::path(customData) / f);
        for (const auto& [name, body] : bodies) {
            std::string file = name == "protocal_1" ? "protocal_1.json" : "applist_" + name + ".json";
            std::ofstream(fs::path(customData) / file, std::ios::binary | std::ios::trunc) << body;
        }
        return customData;
    }

    void startServer(PromoServerOptions options = {})
    {
        if (options.dataDir.empty()) options.dataDir = GP_PROMO_DATA_DIR;
        server = std::make_unique<PromoServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        ServerAddress::setPromoBase(server->baseUrl());
    }

    void startServerWithData(const std::string& dir)
    {
        PromoServerOptions o;
        o.dataDir = dir;
        startServer(o);
    }

    void startFaultyServer(const std::string& fault, const std::string& on)
    {
        PromoServerOptions o;
        o.fault = fault;
        o.faultOn = on;
        startServer(o);
    }

    // Points the game at a port where nothing listens: every request is refused at once.
    void pointAtRefusedPort() { ServerAddress::setPromoBase(refusedUrl()); }

    // An address on 127.0.0.1 where nothing listens.
    static std::string refusedUrl()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    }

    // Steps frames until `done` holds, giving the network worker a moment between frames.
    bool stepUntil(const std::function<bool()>& done, double realSeconds = 60)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::Director::get().step(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    // Steps `seconds` of game time, a frame at a time, letting answers arrive in between.
    void stepGameTime(double seconds)
    {
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
            engine::Director::get().step(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    // The root scene, then the launch's three requests.
    void requestCatalogue()
    {
        buildRoot();
        AppManager* m = AppManager::getInstance();
        m->addXinAppHttp();
        m->addHuoBaoAppHttp();
        m->addTuiChuAppHttp();
    }

    static AppManager* apps() { return AppManager::getInstance(); }
    static bool allListsIn() { return apps()->isXin && apps()->isHuoBao && apps()->isTuiChu; }
    static bool allIconsIn()
    {
        for (auto* list : {&apps()->tuiChuList, &apps()->xinList, &apps()->huoBaoList})
            for (const APP_TYPE& a : *list)
                if (!a.icon) return false;
        return true;
    }

    std::unique_ptr<PromoServer> server;
    std::string customData;
};
