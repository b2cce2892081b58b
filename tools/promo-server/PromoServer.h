#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A sample promotion server for local runs and tests: the three catalogue lists, the privacy
// policy and the icon pictures, read from a data folder written by the asset tool. It can also
// misbehave on purpose, so that the game's client can be tried against every kind of failure.
struct PromoServerOptions {
    std::string host = "127.0.0.1"; // loopback unless told otherwise
    int port = 0;                   // 0: any free port
    std::string dataDir;
    std::string siteDir; // when set, its files are served too (the browser site), from "/"
    int delayMs = 0;     // wait before every answer
    // "", "error" (500), "garbage" (bytes that are neither JSON nor a picture), "truncated" (the
    // body stops half-way, the connection closes), "stall" (half a body, then silence until the
    // server stops, at most a minute), "types" (JSON with every member of the wrong type).
    std::string fault;
    // Which answers misbehave: "all", "lists", "icons" or "policy".
    std::string faultOn = "all";
};

class PromoServer {
public:
    explicit PromoServer(PromoServerOptions options);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Binds and starts serving on a thread of its own; false with the reason otherwise.
    bool start(std::string& error);
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;

    // Requests received so far: "lists", "icons", "policy" or "other".
    int requests(const std::string& kind) const;

    // Every path asked for so far (with its query), in the order the requests came.
    std::vector<std::string> paths() const;

    // Whether `fault` names a known fault mode ("" included).
    static bool knownFault(const std::string& fault);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};
