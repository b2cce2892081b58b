#include "engine/services/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine {

namespace {

struct Request {
    std::string url;
    std::string tag;
    HttpClient::Callback done;
    HttpClient::Transform transform;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
    size_t maxBodySize = 0;
    uint64_t generation = 0;
    uint64_t id = 0; // its entry among the unanswered requests

    CURL* easy = nullptr;
    std::vector<uint8_t> body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// What a posted completion checks before it runs: the client is still open and nothing was
// cancelled since the request was asked for.
struct Gate {
    std::atomic<bool> open{true};
    std::atomic<uint64_t> generation{0};
    // Requests asked for whose completion is not posted yet, for waitForAnswer, with the number of
    // frames that have waited for each and whether their body is being transformed.
    struct Unanswered {
        std::string url;
        int framesWaited = 0;
        bool transforming = false;
    };
    std::mutex countMutex;
    std::condition_variable answered;
    std::unordered_map<uint64_t, Unanswered> unanswered; // guarded by countMutex
    uint64_t lastId = 0;                                 // guarded by countMutex
    int transforming = 0;                                // guarded by countMutex
};
using GateRef = std::shared_ptr<Gate>;

// The callback travels inside the posted work and is destroyed on the main thread after it ran,
// so whatever it holds (reference-counted nodes) is never touched by the worker.
void deliver(const GateRef& gate, uint64_t id, uint64_t generation, HttpClient::Callback done,
             HttpResponse response)
{
    Director::get().queue().post(
        [gate, generation, done = std::move(done), response = std::move(response)]() {
            if (gate->open && gate->generation == generation && done) done(response);
        });
    {
        std::lock_guard<std::mutex> lock(gate->countMutex);
        auto it = gate->unanswered.find(id);
        if (it != gate->unanswered.end()) {
            if (it->second.transforming) --gate->transforming;
            gate->unanswered.erase(it);
        }
    }
    gate->answered.notify_all();
}

void setTransforming(Gate& gate, uint64_t id)
{
    std::lock_guard<std::mutex> lock(gate.countMutex);
    auto it = gate.unanswered.find(id);
    if (it == gate.unanswered.end() || it->second.transforming) return;
    it->second.transforming = true;
    ++gate.transforming;
}

// Collects the body piece by piece as curl delivers it. With a limit of 10 and 8 bytes held, a
// piece of 2 is accepted and a piece of 3 aborts; the flag then lets finish() name the real reason
// instead of a generic write error.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* req = static_cast<Request*>(user);
    size_t n = size * count;
    if (req->body.size() + n > req->maxBodySize) {
        req->tooLarge = true;
        return 0; // anything but n aborts the transfer
    }
    req->body.insert(req->body.end(), data, data + n);
    return n;
}

// Only a transform that has gone wrong takes this long; the frame then goes on without it.
constexpr std::chrono::seconds kLongestTransformWait{10};

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// State falls into three groups: `incoming` and `stopping` are shared under the mutex, `waiting`
// and `active` belong to the worker until the join, and `started` and `closed` are used only by
// the HttpClient methods, never by run().
struct HttpClient::Worker {
    Worker() : multi(curl_multi_init()) {}
    // shutdown() has joined the thread by now, and run() has detached the active transfers on its
    // way out.
    ~Worker() { curl_multi_cleanup(multi); }

    void start()
    {
        thread = std::thread([this] { run(); });
    }
    void run();
    void startWaiting();
    bool collectFinished();
    void dropCancelled();
    void drop(std::unique_ptr<Request> req);
    bool begin(Request& req);
    void finish(std::unique_ptr<Request> req, CURLcode code);

    CURLM* multi;
    std::thread thread;
    std::atomic<int> maxInFlight{kDefaultMaxInFlight};
    GateRef gate = std::make_shared<Gate>();
    bool started = false;
    bool closed = false;

    std::mutex mutex;
    std::deque<std::unique_ptr<Request>> incoming; // guarded by mutex
    bool stopping = false;                         // guarded by mutex

    // Worker thread only; handed back to the main thread after the join.
    std::deque<std::unique_ptr<Request>> waiting;
    // Keyed by curl handle because that is what curl names when a transfer finishes.
    std::unordered_map<CURL*, std::unique_ptr<Request>> active;
    // The generation last swept for, so a turn without a cancellation costs one comparison.
    uint64_t sweptGeneration = 0;
};

void HttpClient::Worker::run()
{
    for (;;) {
        {
            // Held only while requests are moved over, so get() never waits for network work.
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) break;
            for (auto& req : incoming)
                waiting.push_back(std::move(req));
            incoming.clear();
        }
        // Comes before startWaiting() so that slots freed by a cancellation are refilled in the
        // same turn.
        dropCancelled();
        startWaiting();
        int running = 0;
        curl_multi_perform(multi, &running);
        // A finished transfer frees a slot: fill it before sleeping.
        if (collectFinished() && !waiting.empty()) continue;
        // Sleeps until a socket is ready, a wakeup arrives or a second passes. curl remembers a
        // wakeup sent while nobody is polling, so a request queued since the lock was released is
        // not left waiting here.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Handles are released on this thread, but the requests go back to `waiting` so that
    // shutdown() destroys their callbacks on its own thread.
    for (auto& [easy, req] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        req->easy = nullptr;
        waiting.push_back(std::move(req));
    }
    active.clear();
}

void HttpClient::Worker::startWaiting()
{
    // Lowering the limit cuts no running transfer: with 4 active and a new limit of 2, nothing
    // starts until only 1 is left.
    while (!waiting.empty() && static_cast<int>(active.size()) < std::max(1, maxInFlight.load())) {
        std::unique_ptr<Request> req = std::move(waiting.front());
        waiting.pop_front();
        if (req->generation != gate->generation) {
            drop(std::move(req));
            continue;
        }
        if (!begin(*req)) {
            // A request that could not start still gets its answer, as an error.
            finish(std::move(req), CURLE_FAILED_INIT);
            continue;
        }
        CURL* easy = req->easy;
        active[easy] = std::move(req);
    }
}

// True means the multi handle has taken the transfer. On false, a handle that was created stays in
// req.easy, and finish() frees it.
bool HttpClient::Worker::begin(Request& req)
{
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    req.easy = easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // The protocol option above covers the first URL, this one the redirect targets. Both count
    // towards `ok`, so a transfer never starts without these restrictions.
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, req.timeoutMs);
    // Keeps libcurl from using signals for timeouts, which does not go well with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Refuses early when the server announces a larger body; onBody catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxBodySize));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &req);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, req.errorText);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "GlimmerParlour/1.0");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (ok && curl_multi_add_handle(multi, easy) == CURLM_OK) return true;
    std::snprintf(req.errorText, sizeof req.errorText, "cannot start the request");
    return false;
}

void HttpClient::Worker::dropCancelled()
{
    // Read once so the whole sweep compares against one value; a cancellation arriving meanwhile
    // is picked up on the next turn.
    uint64_t current = gate->generation;
    if (current == sweptGeneration) return;
    sweptGeneration = current;
    for (auto it = active.begin(); it != active.end();) {
        if (it->second->generation == current) {
            ++it;
            continue;
        }
        curl_multi_remove_handle(multi, it->first);
        curl_easy_cleanup(it->first);
        it->second->easy = nullptr;
        drop(std::move(it->second));
        it = active.erase(it);
    }
}

// The callback still has to travel to the main thread: only there may it be destroyed.
void HttpClient::Worker::drop(std::unique_ptr<Request> req)
{
    deliver(gate, req->id, req->generation, std::move(req->done), HttpResponse{});
}

bool HttpClient::Worker::collectFinished()
{
    bool any = false;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Copied out now because removing the handle from the multi invalidates `msg`.
        CURLcode code = msg->data.result;
        auto it = active.find(easy);
        if (it == active.end()) continue;
        std::unique_ptr<Request> req = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        finish(std::move(req), code);
        any = true;
    }
    return any;
}

void HttpClient::Worker::finish(std::unique_ptr<Request> req, CURLcode code)
{
    HttpResponse r;
    r.tag = req->tag;
    r.url = req->url;
    if (req->easy) curl_easy_getinfo(req->easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (req->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "body too large";
    } else if (code != CURLE_OK) {
        r.error = req->errorText[0] ? req->errorText : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
    }
    // A transfer cut short (too large, timed out) leaves half a body: nobody should read it.
    if (code == CURLE_OK && !req->tooLarge) r.body = std::move(req->body);
    if (req->easy) curl_easy_cleanup(req->easy);
    req->easy = nullptr;
    // A request cancelled meanwhile is not worth the work: its completion never runs.
    if (r.ok && req->transform && req->generation == gate->generation) {
        setTransforming(*gate, req->id);
        HttpClient::runTransform(req->transform, r);
    }
    deliver(gate, req->id, req->generation, std::move(req->done), std::move(r));
}

HttpClient& HttpClient::get()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    initCurlOnce();
    worker_ = std::make_unique<Worker>();
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setMaxInFlight(int n)
{
    worker_->maxInFlight = std::max(1, n);
    // Lets a raised limit take effect without waiting for the poll to end.
    if (worker_->started) curl_multi_wakeup(worker_->multi);
}

int HttpClient::maxInFlight() const { return worker_->maxInFlight; }

void HttpClient::get(const std::string& url, const std::string& tag, Callback done, Transform transform)
{
    Worker& w = *worker_;
    if (w.closed) {
        log::warn("Http", "client is shut down; %s dropped", url.c_str());
        return;
    }
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(w.gate->countMutex);
        id = ++w.gate->lastId;
        w.gate->unanswered[id] = {url, 0};
    }
    if (!HttpClient::speaksHttp(url)) {
        HttpResponse r;
        r.tag = tag;
        r.url = url;
        r.error = "unsupported URL (only http and https)";
        deliver(w.gate, id, w.gate->generation, std::move(done), std::move(r));
        return;
    }
    auto req = std::make_unique<Request>();
    req->url = url;
    req->tag = tag;
    req->done = std::move(done);
    req->transform = std::move(transform);
    req->connectTimeoutMs = static_cast<long>(connectTimeout_.count());
    req->timeoutMs = static_cast<long>(timeout_.count());
    req->maxBodySize = maxBodySize_;
    req->generation = w.gate->generation;
    req->id = id;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.incoming.push_back(std::move(req));
    }
    if (!w.started) {
        w.started = true;
        w.start();
    }
    curl_multi_wakeup(w.multi);
}

bool HttpClient::waitForAnswer(std::chrono::milliseconds bound)
{
    Worker& w = *worker_;
    if (w.closed) return false;
    std::vector<std::string> givenUp;
    bool anyWaited = false;
    {
        std::unique_lock<std::mutex> lock(w.gate->countMutex);
        // Only requests still within their first frames are waited for: a server that never
        // answers costs each request a few frames of real time, not every frame for ever.
        for (auto& [id, request] : w.gate->unanswered) {
            if (request.transforming || request.framesWaited >= kAnswerWaitFrames) continue;
            anyWaited = true;
            if (++request.framesWaited == kAnswerWaitFrames) givenUp.push_back(request.url);
        }
        anyWaited = anyWaited || w.gate->transforming > 0;
        if (anyWaited) {
            const size_t before = w.gate->unanswered.size();
            auto oneAnswered = [&] { return w.gate->unanswered.size() < before; };
            w.gate->answered.wait_for(lock, bound, oneAnswered);
            // A body that came meanwhile is waited for until its transform is done, so that when
            // its completion runs does not depend on how fast this machine transforms it.
            w.gate->answered.wait_for(lock, kLongestTransformWait,
                                      [&] { return oneAnswered() || w.gate->transforming == 0; });
        }
    }
    for (const std::string& url : givenUp)
        log::info("Http", "no answer from %s after %d frames; frames go on without waiting for it",
                  url.c_str(), kAnswerWaitFrames);
    return anyWaited;
}

void HttpClient::cancelAll()
{
    Worker& w = *worker_;
    // One step makes everything earlier stale: going from 5 to 6, posted closures stamped 5 do
    // nothing and the worker drops requests stamped 5.
    ++w.gate->generation;
    if (w.started) curl_multi_wakeup(w.multi);
}

void HttpClient::shutdown()
{
    Worker& w = *worker_;
    // The destructor calls this again after an explicit shutdown, so a second call must do
    // nothing.
    if (w.closed) return;
    w.closed = true;
    // Closed before the join, so completions posted while the worker winds down do nothing when
    // they run.
    w.gate->open = false;
    if (w.started) {
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            w.stopping = true;
        }
        curl_multi_wakeup(w.multi);
        w.thread.join();
    }
    // Dropped here, on the caller's thread, like every other callback.
    w.waiting.clear();
    // Requests the worker had not yet taken over when it saw `stopping` are still here.
    w.incoming.clear();
}

} // namespace engine
