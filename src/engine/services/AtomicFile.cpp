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

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
#ifdef __EMSCRIPTEN__
    // In a browser the files live in memory until the page hands them to its storage, in one
    // transaction, so a reload keeps either the old file or the new one.
    EM_ASM({
        if (Module.gpPersist) Module.gpPersist();
    });
    return;
#endif
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string followLinks(const std::string& path)
{
    // Each relative link is read from the folder that holds it; 40 hops is the kernel's own limit.
    fs::path p(path);
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
        fs::path target = fs::read_symlink(p, ec);
        if (ec) return p.string();
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p.string();
}

bool writeFileAtomically(const std::string& linkOrPath, const void* data, size_t size, std::string* error)
{
    // Renaming over a link would replace the link; the file it names is the one to replace.
    std::string path = followLinks(linkOrPath);
    std::string temp = temporaryName(path);
    struct stat old {};
    bool hadFile = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, hadFile ? 0600 : 0644);
    if (fd < 0) return fail(error, "cannot create " + temp);
    bool ok = true;
    // The new file keeps the old one's permission bits (a player may have made it private);
    // fchmod, since the umask trims the bits given to open.
    if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0)
        ok = fail(error, "cannot set the permissions of " + temp);
    if (ok && !writeAll(fd, static_cast<const char*>(data), size)) ok = fail(error, "cannot write " + temp);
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

void removeStaleTemporaries(const std::string& linkOrPath)
{
    fs::path target(followLinks(linkOrPath));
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
