// The HTTP client's costs on the loopback: one request from get() to its callback in a frame step,
// a burst through the in-flight cap, and body throughput up to the 16 MiB cap. A settings write
// (temporary file, fsync, rename, folder fsync) is measured here too, as the other disk-bound service.
#include "ScratchFolder.h"
#include "engine/scene/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Settings.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using engine::Director;
using engine::HttpClient;
using engine::HttpResponse;

namespace {

// A keep-alive HTTP/1.1 server that answers "GET /<n>" with n bytes. Just enough for the client.
class TinyServer {
public:
    // One body serves every answer. It is not changed after construction, so the connection
    // threads read it without a lock.
    TinyServer() : body_(HttpClient::kDefaultMaxBodySize, 'x')
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in `addr` is still zero, so the system picks a free one at bind, and
        // getsockname writes it back for url().
        socklen_t len = sizeof addr;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 64);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last: the socket is already listening and every member the thread uses has been
        // constructed.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    // The order matters. Shutting the listener down wakes accept, and the acceptor is joined
    // before the lock is taken, since it may need that lock to finish. After that no connection
    // can be added. Shutting each connection down ends its blocked read, and the descriptors are
    // closed only after the joins, so no thread can use a number that has been reused.
    ~TinyServer()
    {
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        acceptor_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : fds_)
            ::shutdown(fd, SHUT_RDWR);
        for (auto& t : connections_)
            t.join();
        for (int fd : fds_)
            ::close(fd);
    }

    std::string url(size_t bytes) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(bytes);
    }

private:
    void acceptLoop()
    {
        for (;;) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            std::lock_guard<std::mutex> lock(mutex_);
            fds_.push_back(fd);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        // Kept across requests: bytes read past one request's blank line are the start of the
        // next.
        std::string in;
        char buf[4096];
        for (;;) {
            size_t end;
            while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0) return;
                in.append(buf, static_cast<size_t>(n));
            }
            // In "GET /16 HTTP/1.1" the number starts after the first slash and strtoul stops at
            // the space, giving 16.
            size_t bytes = std::strtoul(in.c_str() + in.find('/') + 1, nullptr, 10);
            in.erase(0, end + 4);
            bytes = std::min(bytes, body_.size());
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n";
            // MSG_MORE keeps the head and a small body in one segment (no Nagle wait for the ACK).
            if (!sendAll(fd, head.data(), head.size(), MSG_MORE) || !sendAll(fd, body_.data(), bytes, 0))
                return;
        }
    }

    static bool sendAll(int fd, const char* p, size_t n, int flags)
    {
        while (n > 0) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
            // peer into an error return instead of a SIGPIPE that would end the program.
            ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL | flags);
            if (w <= 0) return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }

    std::string body_;
    int listen_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    // Guards fds_ and connections_, which the acceptor fills and the destructor empties out.
    std::mutex mutex_;
    std::vector<int> fds_;
    std::vector<std::thread> connections_;
};

// Made on the first call, which each benchmark makes before its timed loop, and shared by all of
// them.
TinyServer& server()
{
    static TinyServer s;
    return s;
}

// Steps frames (without sleeping) until `count` callbacks have run.
void stepUntil(const int& done, int count)
{
    // `done` is a plain int, so the callbacks must run on this thread, inside step().
    while (done < count)
        Director::get().step(1 / 60.f);
}

void BM_HttpRoundTrip(benchmark::State& state)
{
    HttpClient client;
    std::string url = server().url(16);
    int done = 0;
    for (auto _ : state) {
        int target = done + 1;
        // The lambda holds references to locals, which is sound because stepUntil waits for it
        // before the iteration ends. A failed request counts as done too, or the wait would not
        // finish.
        client.get(url, "bench", [&](const HttpResponse& r) {
            if (!r.ok) state.SkipWithError(r.error.c_str());
            ++done;
        });
        stepUntil(done, target);
    }
    Director::get().reset();
}
BENCHMARK(BM_HttpRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_HttpBurst(benchmark::State& state)
{
    HttpClient client;
    client.setMaxInFlight(static_cast<int>(state.range(1)));
    const int n = static_cast<int>(state.range(0));
    std::string url = server().url(1024);
    int done = 0;
    for (auto _ : state) {
        int target = done + n;
        // All n requests are queued before the first step, so with 64 requests and a cap of 4, 60
        // have to wait their turn.
        for (int i = 0; i < n; ++i)
            client.get(url, "burst", [&](const HttpResponse&) { ++done; });
        stepUntil(done, target);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Director::get().reset();
}
BENCHMARK(BM_HttpBurst)->Args({64, 1})->Args({64, 4})->Args({64, 16})->Unit(benchmark::kMillisecond);

void BM_HttpBody(benchmark::State& state)
{
    HttpClient client;
    auto bytes = static_cast<size_t>(state.range(0));
    std::string url = server().url(bytes);
    int done = 0;
    for (auto _ : state) {
        int target = done + 1;
        client.get(url, "body", [&](const HttpResponse& r) {
            if (r.body.size() != bytes) state.SkipWithError("short body");
            ++done;
        });
        stepUntil(done, target);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    Director::get().reset();
}
// The largest size equals the length of the server's body; anything longer would be cut there and
// reported as short.
BENCHMARK(BM_HttpBody)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_SettingsWrite(benchmark::State& state)
{
    std::filesystem::path dir = bench::scratchFolder("gp-settings-bench");
    std::filesystem::remove_all(dir);
    engine::Settings settings(dir.string());
    int n = 0;
    for (auto _ : state) {
        // The value changes every time, so no write repeats what is already stored.
        if (!settings.setInt("count", ++n)) state.SkipWithError("write failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

} // namespace

// The server outlives main: its static destructor stops and joins the threads at exit.
BENCHMARK_MAIN();
