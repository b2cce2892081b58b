// The sample promotion server as a program: its options, what it prints, what it serves and how
// it stops, run as its own process on 127.0.0.1.
#include <gtest/gtest.h>

#include <httplib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program; posix_spawn gets it below so that the
// child runs with the test's own environment.
extern char** environ;

namespace {

// One run of build/promo-server with its standard output on a pipe.
class ServerProcess {
public:
    // Starts the program at once. The arguments come by value because argv holds pointers into
    // these very strings, which must stay alive and unmoved until posix_spawn returns.
    explicit ServerProcess(std::vector<std::string> args)
    {
        // The program's path goes in front, so it serves both as argv[0] and as the file to run.
        args.insert(args.begin(), GP_PROMO_SERVER);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        // On failure pid_ and out_ both stay -1, and the destructor then has nothing to kill or
        // close.
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and standard error share the pipe, so an error message printed at
        // startup also reaches firstLine().
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // posix_spawn returns an error number, and the pid is unspecified after a failure, hence
        // the reset to -1.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The parent keeps just the read end. With its write end closed, a child that exits
        // produces end of file here, so firstLine() returns without waiting out its timeout.
        out_ = fds[0];
    }
    ~ServerProcess()
    {
        // Still set if a failed ASSERT left the test before stop(). The kill ends the server, and
        // waitpid keeps it from remaining as a zombie.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    // The first line it prints (without the newline), or "" if none comes within 10 s.
    std::string firstLine()
    {
        std::string line;
        char c;
        // Reads a byte at a time so that nothing after the newline is consumed. The 10 s limit
        // applies to each byte; on a timeout or end of output, whatever has arrived so far is
        // returned.
        while (line.find('\n') == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0 || ::read(out_, &c, 1) != 1) return line;
            line += c;
        }
        line.pop_back();
        return line;
    }

    // Its exit status after SIGTERM (or, with no signal, after it ends by itself); -1 if killed.
    int stop(bool signal = true)
    {
        if (signal) ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The process has been reaped and its number may be reused, so the destructor must not
        // signal it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// "promo-server: listening on http://127.0.0.1:PORT" gives PORT, else 0.
int portOf(const std::string& line)
{
    const std::string prefix = "promo-server: listening on http://127.0.0.1:";
    // rfind with position 0 can match only at the start, so this is a prefix test. A line ending
    // in ":40123" then gives 40123.
    if (line.rfind(prefix, 0) != 0) return 0;
    return std::stoi(line.substr(prefix.size()));
}

TEST(PromoServerProgram, PortZeroPicksAFreePortOnLoopbackAndServesTheDataFolder)
{
    ServerProcess server({"--port", "0", "--data", GP_PROMO_DATA_DIR});
    std::string line = server.firstLine();
    int port = portOf(line);
    // The line is printed on failure, which shows the server's own error message if it did not
    // start.
    ASSERT_GT(port, 0) << line;

    httplib::Client client("127.0.0.1", port);
    struct Case {
        const char* path;
        int status;
        const char* contentType;
    };
    // A null contentType means that only the status is compared. The 404 rows cover a list type
    // and a policy type that are not served, a path climbing out of the icons folder and an
    // unknown path.
    const Case cases[] = {
        {"/port/api/appList?type=1", 200, "application/json"},
        {"/port/api/appList?type=2", 200, "application/json"},
        {"/port/api/appList?type=5", 200, "application/json"},
        {"/port/api/protocal?p_type=1", 200, "application/json"},
        {"/icons/unicorn.png", 200, "image/png"},
        {"/port/api/appList?type=3", 404, nullptr},
        {"/port/api/protocal?p_type=2", 404, nullptr},
        {"/icons/../applist_1.json", 404, nullptr},
        {"/elsewhere", 404, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        httplib::Result r = client.Get(c.path);
        // A Result is false when no response came at all; it has to be checked before r-> is used.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        if (c.contentType) {
            EXPECT_EQ(r->get_header_value("Content-Type"), c.contentType);
        }
    }
    // Icon links point back at the server that handed out the list.
    httplib::Result list = client.Get("/port/api/appList?type=2");
    ASSERT_TRUE(list);
    EXPECT_NE(list->body.find("http://127.0.0.1:" + std::to_string(port) + "/icons/"), std::string::npos);
    EXPECT_EQ(list->body.find("{base}"), std::string::npos);

    EXPECT_EQ(server.stop(), 0) << "SIGTERM ends it cleanly";
}

TEST(PromoServerProgram, FaultModesDelayAndBadOptions)
{
    // The fault is limited to the lists, so the same process must answer 500 for a list and 200
    // for the policy.
    ServerProcess faulty({"--port", "0", "--fault", "error", "--fault-on", "lists", "--delay", "50"});
    int port = portOf(faulty.firstLine());
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    httplib::Result list = client.Get("/port/api/appList?type=1");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 500) << "the lists misbehave";
    httplib::Result policy = client.Get("/port/api/protocal?p_type=1");
    ASSERT_TRUE(policy);
    EXPECT_EQ(policy->status, 200) << "the policy does not";
    EXPECT_EQ(faulty.stop(), 0);

    // Unknown values, a port above 65535 or below 0, a delay that is no number, an option without
    // its value and an unknown option must each end the program with status 2.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--fault", "sometimes"},
                                                                              {"--fault-on", "everything"},
                                                                              {"--port", "70000"},
                                                                              {"--port", "-1"},
                                                                              {"--delay", "soon"},
                                                                              {"--port"},
                                                                              {"--verbose"}}) {
        SCOPED_TRACE(bad[0] + (bad.size() > 1 ? " " + bad[1] : ""));
        ServerProcess p(bad);
        // No signal is sent: the program has to end by itself, and this waits until it does.
        EXPECT_EQ(p.stop(false), 2);
    }

    ServerProcess missing({"--port", "0", "--data", "/nonexistent/promo-data"});
    int missingPort = portOf(missing.firstLine());
    ASSERT_GT(missingPort, 0) << "an empty data folder still serves, with 404s";
    httplib::Result none = httplib::Client("127.0.0.1", missingPort).Get("/port/api/appList?type=1");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404);
    EXPECT_EQ(missing.stop(), 0);
}

} // namespace
