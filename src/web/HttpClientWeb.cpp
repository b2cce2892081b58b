// The browser's HTTP client: the same interface as the desktop one, over the browser's fetch.
// The browser calls back from its own event loop, between frames; each completion is posted to the
// director's queue so that, as on the desktop, it runs inside the next frame step.
#include "engine/services/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <exception>
#include <vector>

namespace engine {

namespace {

struct Request {
    std::string url;
    std::string tag;
    HttpClient::Callback done;
    HttpClient::Transform transform;
    unsigned long timeoutMs = 0;
    size_t maxBodySize = 0;
    uint64_t generation = 0;
    bool tooLarge = false;
    int framesWaited = 0; // frames of a run on the virtual clock that waited for it
};

} // namespace

struct HttpClient::Worker {
    // A fetch's user data: its request and the client it belongs to.
    struct InFlight {
        Worker* worker;
        std::unique_ptr<Request> req;
    };

    void startWaiting();
    void begin(std::unique_ptr<Request> req);
    void finish(emscripten_fetch_t* fetch, bool transferOk);
    void deliver(uint64_t generation, Callback done, HttpResponse response);

    static void onSuccess(emscripten_fetch_t* fetch) { owner(fetch)->finish(fetch, true); }
    static void onError(emscripten_fetch_t* fetch) { owner(fetch)->finish(fetch, false); }
    static void onProgress(emscripten_fetch_t* fetch);
    static Worker* owner(emscripten_fetch_t* fetch);

    int maxInFlight = kDefaultMaxInFlight;
    int active = 0;
    std::vector<Request*> sent; // the requests on the wire
    uint64_t generation = 0;
    bool closed = false;
    std::deque<std::unique_ptr<Request>> waiting;
};

HttpClient::Worker* HttpClient::Worker::owner(emscripten_fetch_t* fetch)
{
    return static_cast<InFlight*>(fetch->userData)->worker;
}

void HttpClient::Worker::onProgress(emscripten_fetch_t* fetch)
{
    // The browser keeps the body itself; an answer over the cap is refused when it ends.
    auto* f = static_cast<InFlight*>(fetch->userData);
    uint64_t seen = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > f->req->maxBodySize) f->req->tooLarge = true;
}

void HttpClient::Worker::deliver(uint64_t asked, Callback done, HttpResponse response)
{
    Director::get().queue().post([this, asked, done = std::move(done), response = std::move(response)]() {
        if (!closed && generation == asked && done) done(response);
    });
}

void HttpClient::Worker::startWaiting()
{
    while (!waiting.empty() && active < std::max(1, maxInFlight)) {
        std::unique_ptr<Request> req = std::move(waiting.front());
        waiting.pop_front();
        if (req->generation != generation) continue;
        begin(std::move(req));
    }
}

void HttpClient::Worker::begin(std::unique_ptr<Request> req)
{
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = req->timeoutMs;
    attr.onsuccess = &Worker::onSuccess;
    attr.onerror = &Worker::onError;
    attr.onprogress = &Worker::onProgress;
    std::string url = req->url;
    sent.push_back(req.get());
    attr.userData = new InFlight{this, std::move(req)};
    ++active;
    emscripten_fetch(&attr, url.c_str());
}

void HttpClient::Worker::finish(emscripten_fetch_t* fetch, bool transferOk)
{
    std::unique_ptr<InFlight> f(static_cast<InFlight*>(fetch->userData));
    Request& req = *f->req;
    --active;
    sent.erase(std::remove(sent.begin(), sent.end(), &req), sent.end());
    HttpResponse r;
    r.tag = req.tag;
    r.url = req.url;
    r.status = fetch->status;
    const uint64_t size = fetch->numBytes;
    if (req.tooLarge || size > req.maxBodySize) {
        r.error = "body too large";
    } else if (!transferOk && r.status == 0) {
        r.error = fetch->statusText[0] ? fetch->statusText : "no answer (refused, timed out or blocked)";
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP " + std::to_string(r.status);
    } else {
        r.ok = true;
        r.body.assign(reinterpret_cast<const uint8_t*>(fetch->data),
                      reinterpret_cast<const uint8_t*>(fetch->data) + size);
    }
    emscripten_fetch_close(fetch);
    // There is no worker thread here: the transform runs now, between two of the browser's frames,
    // so its completion still finds its result ready in the next frame step.
    if (r.ok && req.transform && req.generation == generation) HttpClient::runTransform(req.transform, r);
    deliver(req.generation, std::move(req.done), std::move(r));
    if (!closed) startWaiting();
}

HttpClient& HttpClient::get()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setMaxInFlight(int n)
{
    worker_->maxInFlight = std::max(1, n);
    worker_->startWaiting();
}

int HttpClient::maxInFlight() const { return worker_->maxInFlight; }

void HttpClient::get(const std::string& url, const std::string& tag, Callback done, Transform transform)
{
    Worker& w = *worker_;
    if (w.closed) {
        log::warn("Http", "client is shut down; %s dropped", url.c_str());
        return;
    }
    if (!HttpClient::speaksHttp(url)) {
        HttpResponse r;
        r.tag = tag;
        r.url = url;
        r.error = "unsupported URL (only http and https)";
        w.deliver(w.generation, std::move(done), std::move(r));
        return;
    }
    auto req = std::make_unique<Request>();
    req->url = url;
    req->tag = tag;
    req->done = std::move(done);
    req->transform = std::move(transform);
    // The browser has no separate connect timeout: the whole request is bounded by the longer one.
    req->timeoutMs = static_cast<unsigned long>(std::max(timeout_, connectTimeout_).count());
    req->maxBodySize = maxBodySize_;
    req->generation = w.generation;
    w.waiting.push_back(std::move(req));
    w.startWaiting();
}

// A page cannot block: the frames that would wait are counted as on the desktop, and the caller
// hands the rest of the browser's frame back to it so the answer can arrive.
bool HttpClient::waitForAnswer(std::chrono::milliseconds)
{
    Worker& w = *worker_;
    if (w.closed) return false;
    bool anyWaited = false;
    auto count = [&](Request& r) {
        if (r.framesWaited >= kAnswerWaitFrames) return;
        anyWaited = true;
        if (++r.framesWaited == kAnswerWaitFrames)
            log::info("Http", "no answer from %s after %d frames; frames go on without waiting for it",
                      r.url.c_str(), kAnswerWaitFrames);
    };
    for (Request* r : w.sent)
        count(*r);
    for (auto& r : w.waiting)
        count(*r);
    return anyWaited;
}

void HttpClient::cancelAll()
{
    ++worker_->generation;
    worker_->waiting.clear();
}

void HttpClient::shutdown()
{
    Worker& w = *worker_;
    if (w.closed) return;
    w.closed = true;
    w.waiting.clear();
}

} // namespace engine
