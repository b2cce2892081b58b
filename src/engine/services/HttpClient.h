#pragma once

#include <any>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    bool ok = false; // a 2xx answer whose body arrived in full
    long status = 0; // the HTTP status, 0 when no answer came
    std::vector<uint8_t> body;
    std::string error; // why it failed: "HTTP 404", "body too large", the transfer's own message
    std::string tag;
    std::string url;
    // What the request's transform made of the body (empty when it has none, or the answer failed).
    std::any decoded;
};

// GET requests run on one worker thread; their completions run on the main thread inside the
// frame step (through the director's queue), never during get() and never on the worker.
// Only http and https are spoken, redirects included; at most 5 redirects are followed.
// At most maxInFlight() requests are on the wire; the rest wait, in the order they were asked.
// After shutdown() (and the destructor) no callback runs again; callbacks not yet run are dropped.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Work on a successful answer's body that should not hold up a frame (decoding a picture, say):
    // it runs on the worker thread before the completion is posted, and what it returns arrives as
    // HttpResponse::decoded. It runs and is destroyed on the worker, so it must hold and make only
    // plain data, never reference-counted objects. An exception it throws fails the answer. (The
    // browser has no worker thread: there it runs on the page's thread, between two frames.)
    using Transform = std::function<std::any(std::vector<uint8_t>& body)>;

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10000};
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};
    static constexpr size_t kDefaultMaxBodySize = 16u << 20;
    static constexpr int kDefaultMaxInFlight = 4;

    // The process-wide client.
    static HttpClient& get();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void get(const std::string& url, const std::string& tag, Callback done, Transform transform = {});
    // Whether the client speaks the address's scheme: http or https, in any case.
    static bool speaksHttp(const std::string& url)
    {
        auto starts = [&](const char* scheme) {
            size_t n = std::char_traits<char>::length(scheme);
            if (url.size() <= n) return false;
            for (size_t i = 0; i < n; ++i) {
                char c = url[i];
                if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
            }
            return true;
        };
        return starts("http://") || starts("https://");
    }

    // These apply to requests asked for after the call.
    void setConnectTimeout(std::chrono::milliseconds t) { connectTimeout_ = t; }
    void setTimeout(std::chrono::milliseconds t) { timeout_ = t; }
    void setMaxBodySize(size_t bytes) { maxBodySize_ = bytes; }
    // Applies at once to requests still waiting.
    void setMaxInFlight(int n);
    int maxInFlight() const;

    // Blocks for at most `bound` until one more of the requests on their way has its completion
    // posted (it runs in the next frame step); returns at once when none is on its way. For runs on
    // a virtual clock, which would otherwise race far ahead of the network. Each request is waited
    // for by its first kAnswerWaitFrames calls only (one line in the log when that runs out), so a
    // server that never answers costs a run at most that many bounds per request. True when a
    // request was waited for. A browser cannot block: there it only counts the frames, and the
    // caller lets the browser run (the answer arrives between two of its frames).
    // A transform is part of the answer: once a body has arrived, the wait lasts until its transform
    // is done (it is work on this machine, not a server that may never answer), so the completion
    // runs in the same frame however long the transform takes.
    bool waitForAnswer(std::chrono::milliseconds bound);
    static constexpr int kAnswerWaitFrames = 20;

    // Forgets every request asked for so far: transfers on their way are cut, waiting ones are not
    // sent, and completions not yet run never run. Later requests work as usual. For test fixtures
    // and for leaving a state whose answers nobody wants any more.
    void cancelAll();
    void shutdown();

    // Runs a request's transform on its body (on the worker thread where there is one); a
    // transform that throws turns the answer into a failed one.
    static void runTransform(const Transform& transform, HttpResponse& r)
    {
        try {
            r.decoded = transform(r.body);
        } catch (const std::exception& e) {
            r.ok = false;
            r.error = std::string("the answer could not be processed: ") + e.what();
            r.decoded.reset();
        }
    }

private:
    struct Worker;

    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    size_t maxBodySize_ = kDefaultMaxBodySize;
    std::unique_ptr<Worker> worker_;
};

} // namespace engine
