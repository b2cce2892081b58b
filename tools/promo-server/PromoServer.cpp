/*
 * Serves JSON lists, a policy text and PNG icons over HTTP from a data folder, and can spoil its
 * answers on request. start() registers the routes, binds the port and runs the listen loop on its
 * own thread. Each route handler counts and records the request, waits, reads a file and hands the
 * body to answer(), which sends it whole or applies the fault. Handlers run on pool threads, so
 * the counters are atomic and the path list has a mutex.
 */
#include "PromoServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// Opening decides `ok`: an empty file gives "" with true, a file that can't be opened gives ""
// with false.
std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// `from` must not be empty, since an empty search matches everywhere. Stepping on by to.size()
// skips the inserted text, so a replacement that contains `from` is not expanded again.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// Still valid JSON, so parsing succeeds and only the reading of members is put to the test. Here
// `apps` is an object; in the next text it is an array that also holds a number, a string and a
// null.
const char* kWrongTypesList = R"({"code":"200","data":{"apps":{"app_id":"7","app_name":12,"app_link":[1],)"
                              R"("app_image":null,"is_recommend":"yes"}}})";
const char* kWrongTypesEntries = R"({"data":{"apps":[{"app_id":"7","app_name":12,"app_link":true,)"
                                 R"("app_image":{},"ac_image1":3.5,"is_recommend":"1"},5,"x",null]}})";
const char* kWrongTypesPolicy = R"({"data":{"p_content":["<p>not text</p>"]}})";

// How long a stalled answer stays silent (the game's client gives up after 30 s), and how many
// answers can be stalled at once with others still served.
constexpr std::chrono::seconds kStallLimit{60};
constexpr size_t kWorkers = 64;

} // namespace

struct PromoServer::Impl {
    PromoServerOptions options;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<int> lists{0}, icons{0}, policy{0}, other{0};
    mutable std::mutex pathsMutex;
    std::vector<std::string> paths;

    void record(const httplib::Request& req)
    {
        std::lock_guard<std::mutex> lock(pathsMutex);
        std::string query;
        // The query is rebuilt from the parsed parameters, not copied from the raw request: type=1
        // is stored as "/port/api/appList?type=1".
        for (const auto& [k, v] : req.params)
            query += (query.empty() ? "?" : "&") + k + "=" + v;
        paths.push_back(req.path + query);
    }

    bool faulty(const char* kind) const
    {
        return !options.fault.empty() && (options.faultOn == "all" || options.faultOn == kind);
    }

    void pause() const
    {
        if (options.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMs));
    }

    // Links in the lists follow the Host header, so they work under whatever address the client
    // used. The value goes unescaped into JSON text, so one with a quote, slash, backslash or
    // space is dropped for the configured host and bound port.
    std::string base(const httplib::Request& req) const
    {
        std::string host = req.get_header_value("Host");
        if (host.empty() || host.find_first_of("/\\\"' ") != std::string::npos)
            host = options.host + ":" + std::to_string(server_port);
        return "http://" + host;
    }

    // Answers `body` as it stands, or misbehaves as the fault mode says.
    void answer(httplib::Response& res, const std::string& body, const char* type, const char* kind,
                const char* wrongTypes)
    {
        if (!faulty(kind)) {
            res.set_content(body, type);
            return;
        }
        const std::string& f = options.fault;
        if (f == "error") {
            res.status = 500;
            res.set_content("server error", "text/plain");
        } else if (f == "garbage") {
            // The status and declared type stay those of a good answer; only the bytes are wrong.
            res.set_content(std::string("\x01\xff garbage <<<{{{ not json, not a picture", 42), type);
        } else if (f == "types") {
            res.set_content(wrongTypes ? wrongTypes : "{\"data\":7}", "application/json");
        } else if (f == "truncated" || f == "stall") {
            // The provider runs after answer() has returned, so it shares ownership of a copy of
            // the body. An empty body becomes 64 spaces, leaving 32 to send and 32 to withhold.
            auto whole = std::make_shared<std::string>(body.empty() ? std::string(64, ' ') : body);
            bool stall = f == "stall";
            // The full size is announced, but only half is written. For 1000 bytes the first call
            // sends 500, and the next comes with offset 500 and ends in failure, at once or after
            // the stall.
            res.set_content_provider(whole->size(), type,
                                     [this, whole, stall](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             sink.write(whole->data(), whole->size() / 2);
                                             return true;
                                         }
                                         if (!stall) return false; // close with the rest missing
                                         // Silence past any client's patience, but not for ever:
                                         // each stalled answer holds one of the workers.
                                         auto until = std::chrono::steady_clock::now() + kStallLimit;
                                         while (!stopping && std::chrono::steady_clock::now() < until)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         return false;
                                     });
        }
    }

    int server_port = 0;
};

PromoServer::PromoServer(PromoServerOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->options = std::move(options);
}

// The thread uses *impl_, so it must be joined before the members are destroyed.
PromoServer::~PromoServer() { stop(); }

bool PromoServer::knownFault(const std::string& f)
{
    return f.empty() || f == "error" || f == "garbage" || f == "truncated" || f == "stall" || f == "types";
}

bool PromoServer::start(std::string& error)
{
    Impl& m = *impl_;
    if (!knownFault(m.options.fault)) {
        error = "unknown fault mode \"" + m.options.fault + "\"";
        return false;
    }
    const std::string dir = m.options.dataDir.empty() ? "." : m.options.dataDir;
    // `dir` is captured by value because it is a local of start(), while `m` lives on the heap
    // until the destructor has joined the thread.
    m.server.Get("/port/api/appList", [&m, dir](const httplib::Request& req, httplib::Response& res) {
        ++m.lists;
        m.record(req);
        m.pause();
        std::string type = req.get_param_value("type");
        // The value becomes part of a file name, so only these three pass.
        if (type != "1" && type != "2" && type != "5") {
            res.status = 404;
            return;
        }
        bool ok = false;
        std::string body = readFile(dir + "/applist_" + type + ".json", ok);
        if (!ok) {
            res.status = 404;
            return;
        }
        replaceAll(body, "{base}", m.base(req));
        m.answer(res, body, "application/json", "lists", type == "1" ? kWrongTypesList : kWrongTypesEntries);
    });
    m.server.Get("/port/api/protocal", [&m, dir](const httplib::Request& req, httplib::Response& res) {
        ++m.policy;
        m.record(req);
        m.pause();
        bool ok = false;
        // Any other p_type leaves `ok` false and so ends in the same 404 as an absent file.
        std::string body = req.get_param_value("p_type") == "1" ? readFile(dir + "/protocal_1.json", ok) : "";
        if (!ok) {
            res.status = 404;
            return;
        }
        m.answer(res, body, "application/json", "policy", kWrongTypesPolicy);
    });
    // Icon names are plain words: nothing in a request can reach outside the icons folder.
    m.server.Get(R"(/icons/([a-z0-9_]{1,64})\.png)",
                 [&m, dir](const httplib::Request& req, httplib::Response& res) {
                     ++m.icons;
                     m.record(req);
                     m.pause();
                     bool ok = false;
                     std::string body = readFile(dir + "/icons/" + std::string(req.matches[1]) + ".png", ok);
                     if (!ok) {
                         res.status = 404;
                         return;
                     }
                     m.answer(res, body, "image/png", "icons", nullptr);
                 });
    // This also sees the 404s set by the routes above, so a list request with type=3 counts under
    // both "lists" and "other".
    m.server.set_error_handler([&m](const httplib::Request&, httplib::Response& res) {
        if (res.status == 404) ++m.other;
    });
    if (!m.options.siteDir.empty()) {
        // The browser site beside the catalogue: one origin, so the page needs no CORS.
        m.server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
        m.server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
        if (!m.server.set_mount_point("/", m.options.siteDir)) {
            error = "no site folder " + m.options.siteDir;
            return false;
        }
    }
    // One request per connection, so an idle client does not keep a worker waiting for its next
    // request.
    m.server.set_keep_alive_max_count(1);
    m.server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // Both ways of binding are brought to one form: the port number, or a value of zero or less on
    // failure.
    port_ = m.options.port == 0
                ? m.server.bind_to_any_port(m.options.host)
                : (m.server.bind_to_port(m.options.host, m.options.port) ? m.options.port : -1);
    if (port_ <= 0) {
        error = "cannot listen on " + m.options.host + ":" + std::to_string(m.options.port);
        port_ = 0;
        return false;
    }
    // Must be set before the thread starts, as base() reads it from the handlers without a lock.
    m.server_port = port_;
    m.thread = std::thread([&m] { m.server.listen_after_bind(); });
    // Waits for the listen loop, up to 5000 turns of at least 1 ms, so that a caller's first
    // request or stop() meets a running server.
    for (int i = 0; i < 5000 && !m.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void PromoServer::stop()
{
    Impl& m = *impl_;
    // Raised before the join: a stalled answer polls it every 5 ms and would otherwise hold up the
    // shutdown for as long as kStallLimit. A second stop() finds no joinable thread and does
    // nothing more.
    m.stopping = true;
    if (m.thread.joinable()) {
        m.server.stop();
        m.thread.join();
    }
}

std::string PromoServer::baseUrl() const
{
    return "http://" + impl_->options.host + ":" + std::to_string(port_);
}

int PromoServer::requests(const std::string& kind) const
{
    if (kind == "lists") return impl_->lists;
    if (kind == "icons") return impl_->icons;
    if (kind == "policy") return impl_->policy;
    return impl_->other;
}

std::vector<std::string> PromoServer::paths() const
{
    std::lock_guard<std::mutex> lock(impl_->pathsMutex);
    return impl_->paths;
}
