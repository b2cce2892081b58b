/*
 * Runs an HTTP client against a local server whose routes stall, redirect, loop, fail or send
 * large bodies, and checks what reaches the caller. A request travels from the test to a worker,
 * which posts a completion to the Director's queue; the callback runs when the test steps a frame.
 * The fixture therefore offers two ways to wait: one steps frames until a condition holds, the
 * other only watches the queue, so a test can look at the state between posting and running.
 * Server handlers run on other threads and share counters and a release flag with the test under
 * one mutex.
 */
#include "ServiceTestSupport.h"

#include "engine/scene/Director.h"
#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using engine::Director;
using engine::HttpClient;
using engine::HttpResponse;
using services_test::LogCapture;
using namespace std::chrono_literals;

namespace {

// A real server on 127.0.0.1 with the answers the client has to cope with.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Director is shared by the whole process, so each test starts and ends with a reset;
        // otherwise completions left in its queue could run in a later test.
        Director::get().reset();
        mainThread_ = std::this_thread::get_id();
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello body", "text/plain");
        });
        // The number in the path becomes the status of the answer, so "/status/404" answers 404.
        // The body is set as well, which lets a test check that a failed answer still carries its
        // page.
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("failure page", "text/plain");
        });
        // Stalls for 3 s unless a test or TearDown sets release_. Waiting on the condition
        // variable gives up the mutex, so other handlers and the test can still take it meanwhile.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, 3s, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "application/octet-stream");
        });
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // No length announced: the cap has to be enforced while the bytes arrive.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // The offset counts the bytes sent so far: eight
                                                 // pieces of 512 make 4096, and the ninth call ends
                                                 // the body. Under a cap of 1024 the first two pieces
                                                 // just fit and the third goes over.
                                                 if (offset >= 4096) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string piece(512, 'y');
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server_.Get("/to-hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        // Redirects to itself without end, so only the client's own limit on redirects can finish
        // the request.
        server_.Get("/loop",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get(R"(/count/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            // Numbers are recorded as requests reach the handler, so the list shows the order of
            // sending and not the order in which answers come back.
            arrivals_.push_back(std::stoi(req.matches[1]));
            // Counts this request before comparing, so a single request gives a maximum of 1. The
            // wait below releases the mutex, which is what lets other handlers enter and raise the
            // count while this one is held.
            maxConcurrent_ = std::max(maxConcurrent_, ++concurrent_);
            // Held long enough that waiting requests would overlap if the cap let them.
            released_.wait_for(lock, 100ms, [this] { return release_; });
            --concurrent_;
            res.set_content(req.matches[1], "text/plain");
        });
        // Binding comes before the thread starts, so the port is known to the test at once and
        // port_ is not written while the server thread runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        // Polls for about five seconds at most. A test that asked for a page before the server was
        // running could fail for reasons that have nothing to do with the client.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_.is_running());
    }

    // The order matters: stalled handlers are let go first, then the server is stopped, and only
    // then is its thread joined. Without the release, a handler for "/slow" could hold up the end
    // of the test for up to 3 s.
    void TearDown() override
    {
        {
            // The flag changes under the mutex so that a handler which has just found it false,
            // but is not yet asleep, cannot miss the notification.
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        serverThread_.join();
        Director::get().reset();
    }

    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Steps frames until `done` holds; waits a little between frames for the network worker.
    bool stepUntil(const std::function<bool()>& done)
    {
        // A limit in real time, not in frames, so a lost completion fails the test instead of
        // hanging it. Ten seconds is well above the 3 s for which "/slow" can stall.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Director::get().step(1 / 60.f);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Waits, without stepping, until the worker has handed `n` completions to the main thread.
    bool waitForPosted(size_t n)
    {
        // Since no frame is stepped here, posted completions stay in the queue and can be counted.
        // The limit is 10000 polls of 1 ms, ten seconds or a little more.
        for (int i = 0; i < 10000; ++i) {
            if (Director::get().queue().pending() >= n) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // One request, stepped to its completion.
    HttpResponse fetch(HttpClient& client, const std::string& target)
    {
        HttpResponse got;
        bool done = false;
        client.get(target, "tag", [&](const HttpResponse& r) {
            // Every test that goes through this helper also checks that its callback runs on the
            // thread that steps the frames.
            EXPECT_EQ(std::this_thread::get_id(), mainThread_);
            got = r;
            done = true;
        });
        EXPECT_TRUE(stepUntil([&] { return done; })) << target;
        return got;
    }

    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
    // Taken in SetUp, on the thread that runs the test body; callbacks and destructors are
    // compared with it.
    std::thread::id mainThread_;

    // Guards release_, concurrent_, maxConcurrent_ and arrivals_, which handlers use on the
    // server's threads. A test must hold it to read or change them.
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    int concurrent_ = 0;
    int maxConcurrent_ = 0;
    std::vector<int> arrivals_;
};

TEST_F(HttpTest, DeliversOnlyInsideTheFrameStepOnTheMainThread)
{
    HttpClient client;
    int calls = 0;
    HttpResponse got;
    client.get(url("/hello"), "http_xin_app", [&](const HttpResponse& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread_);
        got = r;
        ++calls;
    });
    // Once the completion is in the queue the answer has fully arrived, so a call count of 0 below
    // shows that delivery waits for the frame, not for the network.
    ASSERT_TRUE(waitForPosted(1));
    EXPECT_EQ(calls, 0) << "nothing runs before the step";
    Director::get().step(1 / 60.f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(std::string(got.body.begin(), got.body.end()), "hello body");
    EXPECT_EQ(got.tag, "http_xin_app");
    EXPECT_EQ(got.url, url("/hello"));
    EXPECT_TRUE(got.error.empty());
    // Three more frames show that a completion runs once and is not repeated.
    Director::get().advance(3);
    EXPECT_EQ(calls, 1);
}

// One row of the table: a path, an optional body cap and what the response must look like. The
// special values 0, -1 and null switch off a setting or a check, so a row states only what matters
// to it.
struct Outcome {
    const char* label;
    const char* path;
    size_t maxBody; // 0 keeps the default
    bool ok;
    long status;       // -1: not checked
    const char* error; // a part of the error text; "" for success
    const char* body;  // null: not checked
};

// The two "/big" rows fix the edge of the cap: a body of 4096 bytes fails under 1024 but passes
// under 4096, so the cap itself is still allowed. Rows over the cap also expect an empty body, so
// no cut-off part is handed out.
const Outcome kOutcomes[] = {
    {"success", "/hello", 0, true, 200, "", "hello body"},
    {"redirect followed", "/to-hello", 0, true, 200, "", "hello body"},
    {"not found", "/status/404", 0, false, 404, "HTTP 404", "failure page"},
    {"server error", "/status/500", 0, false, 500, "HTTP 500", nullptr},
    {"redirect to file refused", "/to-file", 0, false, -1, "file", nullptr},
    {"redirect loop", "/loop", 0, false, -1, "redirects", nullptr},
    {"body over the cap", "/big", 1024, false, -1, "body too large", ""},
    {"chunked body over the cap", "/big-chunked", 1024, false, -1, "body too large", ""},
    {"body at the cap", "/big", 4096, true, 200, "", nullptr},
};

// Joins the server fixture with the table, so each row gets a fresh server and a reset Director.
class HttpOutcomes : public HttpTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(HttpOutcomes, ReportsWhatHappened)
{
    const Outcome& c = GetParam();
    HttpClient client;
    if (c.maxBody) client.setMaxBodySize(c.maxBody);
    HttpResponse r = fetch(client, url(c.path));
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.status >= 0) {
        EXPECT_EQ(r.status, c.status);
    }
    // Searching for "" succeeds in any string, so this line alone proves nothing for a successful
    // row; the check below adds that the error text is empty.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    if (c.ok) {
        EXPECT_TRUE(r.error.empty()) << r.error;
    }
    if (c.body) {
        EXPECT_EQ(std::string(r.body.begin(), r.body.end()), c.body);
    }
}

// The CTest name carries the printed case: its label, never the bytes of the record.
void PrintTo(const Outcome& c, std::ostream* os) { *os << c.label; }

// GoogleTest allows no spaces in a parameter name, so "not found" becomes "not_found". Labels must
// stay unique after this change and otherwise hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HttpOutcomes, ::testing::ValuesIn(kOutcomes), [](const auto& info) {
    std::string name = info.param.label;
    for (char& ch : name) {
        if (ch == ' ') ch = '_';
    }
    return name;
});

TEST_F(HttpTest, AnswerSlowerThanTheTimeoutFails)
{
    HttpClient client;
    // Ten times shorter than the 3 s stall of "/slow", so the client's timeout ends the request
    // well before the server answers.
    client.setTimeout(300ms);
    HttpResponse r = fetch(client, url("/slow"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpTest, ConnectionRefusedFails)
{
    // A port that was just free: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, which makes the kernel pick a free one; getsockname then reads
    // back which it was. Closing the socket leaves that port without a listener.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ::close(fd);

    HttpClient client;
    // The port comes back in network byte order and has to be converted before it is printed into
    // the URL.
    HttpResponse r = fetch(client, "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    EXPECT_FALSE(r.ok);
    // No answer arrived, so there is no status to report; 0 stands apart from any real HTTP
    // status.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpTest, UrlsThatAreNotHttpFailInTheNextStepNotAtOnce)
{
    // Covers other schemes, an empty string, an address with no scheme and a scheme with no host.
    const char* urls[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "",
                          "127.0.0.1/hello",    "http://",           "javascript:alert(1)"};
    HttpClient client;
    std::vector<HttpResponse> got;
    for (const char* u : urls) {
        // The URL doubles as the tag, so each response can be matched with the request that caused
        // it.
        client.get(u, u, [&](const HttpResponse& r) { got.push_back(r); });
    }
    // A refusal must not call back from inside get(); callers can rely on the callback coming
    // later, as it does for a real answer.
    EXPECT_TRUE(got.empty());
    Director::get().step(1 / 60.f);
    // A single step delivers all seven refusals, and the loop below also requires them in the
    // order asked.
    ASSERT_EQ(got.size(), std::size(urls));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FALSE(got[i].ok) << urls[i];
        EXPECT_EQ(got[i].tag, urls[i]);
        EXPECT_FALSE(got[i].error.empty());
    }
}

TEST_F(HttpTest, UpperCaseSchemeIsStillHttp)
{
    HttpClient client;
    // URL schemes ignore case, so a check for the literal lower-case text would wrongly refuse
    // this one.
    EXPECT_TRUE(fetch(client, "HTTP://127.0.0.1:" + std::to_string(port_) + "/hello").ok);
}

TEST_F(HttpTest, ManyRequestsKeepTheInFlightCapAndAllComplete)
{
    HttpClient client;
    // With 12 requests, 3 slots and about 100 ms per answer, the work takes at least four rounds,
    // so most requests have to wait for a slot.
    client.setMaxInFlight(3);
    const int n = 12;
    std::vector<int> done;
    for (int i = 0; i < n; ++i) {
        client.get(url("/count/" + std::to_string(i)), "n" + std::to_string(i),
                   [&, i](const HttpResponse& r) {
                       EXPECT_TRUE(r.ok) << r.error;
                       EXPECT_EQ(std::string(r.body.begin(), r.body.end()), std::to_string(i));
                       done.push_back(i);
                   });
    }
    ASSERT_TRUE(stepUntil([&] { return done.size() == n; }));
    // All answers are in, but the counters belong to the handlers' threads, so they are still read
    // under the mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_LE(maxConcurrent_, 3);
    // The upper limit alone would also pass if requests went out one at a time; this shows that
    // the slots are really used in parallel.
    EXPECT_GE(maxConcurrent_, 2) << "requests should overlap";
    EXPECT_EQ(arrivals_.size(), static_cast<size_t>(n));
}

TEST_F(HttpTest, WaitingRequestsGoOutInTheOrderAsked)
{
    HttpClient client;
    // With a single slot the next request can start only after the one before has ended, so the
    // order of arrival at the server is fixed and can be compared exactly.
    client.setMaxInFlight(1);
    std::vector<int> done;
    for (int i = 0; i < 5; ++i) {
        client.get(url("/count/" + std::to_string(i)), "",
                   [&, i](const HttpResponse&) { done.push_back(i); });
    }
    ASSERT_TRUE(stepUntil([&] { return done.size() == 5; }));
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(arrivals_, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(maxConcurrent_, 1);
}

// Records the thread on which each copy of a callback's captured state is destroyed.
struct DestroyedOn {
    std::shared_ptr<std::vector<std::thread::id>> log;
    std::shared_ptr<std::mutex> mutex;
    DestroyedOn(std::shared_ptr<std::vector<std::thread::id>> l, std::shared_ptr<std::mutex> m)
        : log(std::move(l)), mutex(std::move(m))
    {
    }
    // Declaring the copy constructor also suppresses the implicit move, so moving a callback
    // copies this member. The source keeps its log pointer and its destruction is recorded too.
    DestroyedOn(const DestroyedOn&) = default;
    ~DestroyedOn()
    {
        if (!log) return;
        std::lock_guard<std::mutex> lock(*mutex);
        log->push_back(std::this_thread::get_id());
    }
};

TEST_F(HttpTest, CallbacksAreDestroyedOnTheMainThreadOnly)
{
    auto log = std::make_shared<std::vector<std::thread::id>>();
    auto mutex = std::make_shared<std::mutex>();
    int calls = 0;
    {
        // The client lives in an inner block so that its destructor has run, and has dropped the
        // stalled request, before the log is examined.
        HttpClient client;
        for (const char* path : {"/hello", "/status/404", "/slow"}) {
            DestroyedOn spy(log, mutex);
            client.get(url(path), path, [spy, &calls](const HttpResponse&) { ++calls; });
        }
        // Only "/hello" and "/status/404" can finish here; a failed answer counts as a call as
        // well.
        ASSERT_TRUE(stepUntil([&] { return calls == 2; }));
        // "/slow" is still on its way: it is dropped by the client's destruction, here.
    }
    std::lock_guard<std::mutex> lock(*mutex);
    ASSERT_FALSE(log->empty());
    for (auto id : *log)
        EXPECT_EQ(id, mainThread_);
}

TEST_F(HttpTest, ShutdownDropsRequestsOnTheirWayAndCompletionsNotYetRun)
{
    HttpClient client;
    int calls = 0;
    client.get(url("/hello"), "done-but-not-run", [&](const HttpResponse&) { ++calls; });
    // Brings the first request to the state under test: its completion is posted, but no frame has
    // run it.
    ASSERT_TRUE(waitForPosted(1));
    client.get(url("/slow"), "on-its-way", [&](const HttpResponse&) { ++calls; });
    auto start = std::chrono::steady_clock::now();
    client.shutdown();
    // The handler holds its answer for 3 s, so finishing within 2 s means that the transfer was
    // cut and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "shutdown must not wait for the server";

    LogCapture logs;
    client.get(url("/hello"), "after", [&](const HttpResponse&) { ++calls; });
    // A request made after shutdown is reported by one log line, and its callback is never run, as
    // the count after 30 frames shows.
    EXPECT_EQ(logs.count("Http"), 1u);
    Director::get().advance(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, CancelAllForgetsEverythingAskedSoFarButNotWhatComesAfter)
{
    auto log = std::make_shared<std::vector<std::thread::id>>();
    auto mutex = std::make_shared<std::mutex>();
    HttpClient client;
    // A single slot puts the requests below into different states: one posted, one holding the
    // slot, one waiting for it and one refused because of its scheme. cancelAll() has to drop all
    // four.
    client.setMaxInFlight(1);
    int oldCalls = 0;
    DestroyedOn spy(log, mutex);
    client.get(url("/hello"), "posted", [spy, &oldCalls](const HttpResponse&) { ++oldCalls; });
    ASSERT_TRUE(waitForPosted(1));
    client.get(url("/slow"), "on-its-way", [spy, &oldCalls](const HttpResponse&) { ++oldCalls; });
    client.get(url("/hello"), "waiting", [spy, &oldCalls](const HttpResponse&) { ++oldCalls; });
    client.get("ftp://x/", "refused", [spy, &oldCalls](const HttpResponse&) { ++oldCalls; });
    client.cancelAll();

    // If the cut transfer kept the only slot, the new request would wait out the 3 s stall and
    // miss the 2 s limit.
    auto start = std::chrono::steady_clock::now();
    HttpResponse fresh = fetch(client, url("/hello"));
    EXPECT_TRUE(fresh.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s)
        << "the slot held by the cut transfer is free at once";
    // Extra frames give any cancelled completion still in the queue a chance to run, so a count of
    // 0 means it was really dropped.
    Director::get().advance(10);
    EXPECT_EQ(oldCalls, 0);
    std::lock_guard<std::mutex> lock(*mutex);
    for (auto id : *log)
        EXPECT_EQ(id, mainThread_);
}

} // namespace

namespace {

TEST_F(HttpTest, WaitForAnswerReturnsOnceAnAnswerIsPostedOrTheBoundPasses)
{
    HttpClient client;
    client.waitForAnswer(30s); // nothing on its way: returns at once
    int calls = 0;
    // Adding r.ok counts successful answers only, so a failed request would leave the count at 0
    // and fail the check below.
    client.get(url("/count/1"), "held", [&](const HttpResponse& r) { calls += r.ok; });
    client.waitForAnswer(30s);
    // The wait only gets the answer posted; running the callback still takes a step.
    EXPECT_EQ(Director::get().queue().pending(), 1u) << "the answer is posted when the wait ends";
    Director::get().step(1 / 60.f);
    EXPECT_EQ(calls, 1);

    client.get(url("/slow"), "stalled", [&](const HttpResponse&) { ++calls; });
    // The handler is still stalled, so the wait can end only by its 1 ms bound, with nothing
    // posted.
    client.waitForAnswer(1ms);
    EXPECT_EQ(Director::get().queue().pending(), 0u) << "a stalled answer costs the bound, no more";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
    // The same request is waited for again and now completes, so a wait that ran out does not
    // abandon it.
    client.waitForAnswer(30s);
    Director::get().step(1 / 60.f);
    EXPECT_EQ(calls, 2);
}

} // namespace

namespace {

TEST_F(HttpTest, AStalledRequestIsWaitedForByItsFirstFramesOnlyAndANewOneByItsOwn)
{
    HttpClient client;
    LogCapture logs;
    int calls = 0;
    client.get(url("/slow"), "stalled", [&](const HttpResponse&) { ++calls; });
    // Each call counts as one frame for the request, even though the Director is never stepped
    // here. The log line is expected once the allowance is used up.
    for (int frame = 0; frame < HttpClient::kAnswerWaitFrames; ++frame)
        client.waitForAnswer(1ms);
    ASSERT_EQ(logs.count("Http"), 1u);
    EXPECT_NE(logs.lines()[0].second.find(url("/slow")), std::string::npos) << logs.lines()[0].second;
    // The number is written out, so it has to be changed together with kAnswerWaitFrames.
    EXPECT_NE(logs.lines()[0].second.find("after 20 frames"), std::string::npos) << logs.lines()[0].second;

    // Past its frames the stalled request holds nothing up: this returns before the server answers.
    client.waitForAnswer(30s);
    EXPECT_EQ(Director::get().queue().pending(), 0u);
    EXPECT_EQ(logs.count("Http"), 1u) << "one line per stalled request";

    // The stalled request is still open while this one is made, which shows that the allowance
    // belongs to each request and not to the client.
    client.get(url("/hello"), "fresh", [&](const HttpResponse& r) { calls += r.ok; });
    client.waitForAnswer(30s);
    EXPECT_EQ(Director::get().queue().pending(), 1u) << "a new request is waited for again";
    Director::get().step(1 / 60.f);
    EXPECT_EQ(calls, 1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
}

} // namespace

namespace {

// Work on a body that must not hold up a frame runs on the worker, and its result arrives with the
// completion, on the main thread; failed answers are not transformed, and a transform that throws
// fails its answer instead of the process.
TEST_F(HttpTest, ATransformRunsOnTheWorkerAndItsResultArrivesWithTheCompletion)
{
    HttpClient client;
    // The rows are a transform that succeeds, a failed answer whose transform must not run, and a
    // transform that throws.
    struct Case {
        const char* path;
        bool throws;
        bool ok;
        const char* error; // a part of the error text; "" for success
        bool transformed;
    } cases[] = {
        {"/hello", false, true, "", true},
        {"/status/404", false, false, "HTTP 404", false},
        {"/hello", true, false, "could not be processed: no room", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.throws ? " throwing" : ""));
        // Atomic because the transform sets them on the worker while the test reads them on the
        // main thread.
        std::atomic<bool> ranOnMain{false}, ran{false};
        HttpResponse got;
        int calls = 0;
        client.get(
            url(c.path), "t",
            [&](const HttpResponse& r) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread_);
                got = r;
                ++calls;
            },
            [&, main = mainThread_, throws = c.throws](std::vector<uint8_t>& body) -> std::any {
                ran = true;
                ranOnMain = std::this_thread::get_id() == main;
                if (throws) throw std::runtime_error("no room");
                // The std::any holds exactly a size_t, and the casts below must name that same
                // type.
                return body.size();
            });
        // The transform has to be over by the time the completion is posted, so its flags are
        // settled before the step.
        ASSERT_TRUE(waitForPosted(1));
        EXPECT_EQ(calls, 0);
        Director::get().step(1 / 60.f);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ran.load(), c.transformed);
        EXPECT_FALSE(ranOnMain.load());
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
        if (c.ok) {
            // The pointer form of any_cast gives null for a wrong or missing type, so the test
            // fails with a message before the value form below could throw.
            ASSERT_NE(std::any_cast<size_t>(&got.decoded), nullptr);
            EXPECT_EQ(std::any_cast<size_t>(got.decoded), std::string("hello body").size());
        } else {
            EXPECT_FALSE(got.decoded.has_value());
        }
    }
}

// A frame that waits for answers waits out a transform under way, however long it takes (a large
// picture on a slow machine), so the completion runs in the same frame on any machine; a transform
// of a request cancelled meanwhile has its completion dropped all the same.
TEST_F(HttpTest, TheWaitOfAFrameCoversATransformUnderWay)
{
    // Both passes run the same steps, with and without a cancel while the transform is running;
    // only the final call count differs.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "kept");
        HttpClient client;
        std::atomic<bool> started{false};
        int calls = 0;
        client.get(
            url("/hello"), "slow transform", [&](const HttpResponse& r) { calls += r.ok; },
            [&](std::vector<uint8_t>&) -> std::any {
                started = true;
                // Stands for a decode far longer than the bound the frame waits.
                std::this_thread::sleep_for(150ms);
                return 1;
            });
        // The wait must begin while the transform is running, so the test first holds until the
        // worker has entered it.
        for (int i = 0; i < 10000 && !started; ++i)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(started);
        if (cancel) client.cancelAll();
        // The bound of 1 ms is far below the 150 ms of the transform, so a result of true with one
        // completion posted shows that the wait went past its bound.
        EXPECT_TRUE(client.waitForAnswer(1ms));
        EXPECT_EQ(Director::get().queue().pending(), 1u) << "posted within this frame's wait";
        Director::get().step(1 / 60.f);
        // The cancelled request still posts its completion, but running it does not reach the
        // callback.
        EXPECT_EQ(calls, cancel ? 0 : 1);
        EXPECT_FALSE(client.waitForAnswer(30s)) << "nothing left on its way";
    }
}

} // namespace
