#include "engine/services/WholeFile.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Closes the descriptor whichever way the read ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        // A failed open leaves -1 here, which must not be closed.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Builds a fresh result, so bytes already read are dropped on failure. Callers pass errno as an
// argument, which reads it before the descriptor's destructor can change it.
WholeFile ended(WholeFile::Outcome outcome, int error = 0)
{
    WholeFile file;
    file.outcome = outcome;
    file.error = error;
    return file;
}

} // namespace

WholeFile readWholeFile(const std::string& path, size_t limit, WholeFile::Kind kind)
{
    using Outcome = WholeFile::Outcome;
    // Opening a pipe waits for a writer, perhaps for ever: when only a plain file will do, the
    // open does not wait, and what was opened is then told apart by fstat (no window for a swap
    // between a check and the open). O_NONBLOCK changes nothing for reading a plain file.
    const int wait = kind == WholeFile::Kind::Plain ? O_NONBLOCK | O_NOCTTY : 0;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | wait));
    if (fd.get() < 0)
        return ended(errno == ENOENT || errno == ENOTDIR ? Outcome::Missing : Outcome::Failed, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ended(Outcome::Failed, errno);
    if (S_ISDIR(st.st_mode)) return ended(Outcome::NotPlain, EISDIR);
    const bool plain = S_ISREG(st.st_mode);
    if (kind == WholeFile::Kind::Plain && !plain) return ended(Outcome::NotPlain);
    // A plain file's size is known before reading: one over the limit costs nothing.
    if (plain && static_cast<uint64_t>(st.st_size) > limit) return ended(Outcome::TooLarge);

    WholeFile file;
    if (plain) file.bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ended(Outcome::Failed, errno);
        if (n == 0) break;
        if (file.bytes.size() + static_cast<size_t>(n) > limit) return ended(Outcome::TooLarge);
        file.bytes.append(buf, static_cast<size_t>(n));
    }
    file.outcome = Outcome::Ok;
    return file;
}

} // namespace engine
