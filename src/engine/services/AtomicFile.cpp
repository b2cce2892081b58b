#include "engine/services/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

const char* const kTempMarker = ".tmp-";

// "<file>.tmp-<pid>-<n>": the pid lets a later run tell a dead writer's leftovers from a live one's.
std::string temporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool fail(std::string* error, const std::string& what)
{
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

void syncFolderOf(const std::string& path)
{
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error)
{
    std::string temp = temporaryName(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create " + temp);
    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    if (!ok) fail(error, "cannot write " + temp);
    if (ok && ::fsync(fd) != 0) ok = fail(error, "cannot flush " + temp);
    if (::close(fd) != 0 && ok) ok = fail(error, "cannot close " + temp);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = fail(error, "cannot rename over " + path);
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

void removeStaleTemporaries(const std::string& path)
{
    fs::path target(path);
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string prefix = target.filename().string() + kTempMarker;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        bool writerAlive = pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        std::error_code removeError;
        if (!writerAlive) fs::remove(it->path(), removeError);
    }
}

} // namespace engine
