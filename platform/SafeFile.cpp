/*
 * Opens a path first and judges the file by its descriptor afterwards, so that the check and the
 * later reads concern the same file even if the path is replaced in between. ReadRegularFile
 * builds on OpenRegularFile and copies the content in chunks under a size limit. Both report
 * failure through why and close the descriptor before they return it.
 */
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tumbler {

namespace {
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a file";
}
}  // namespace

int OpenRegularFile(const std::string& path, int flags, std::string& why, mode_t mode, FollowLinks links) {
    const int noFollow = links == FollowLinks::No ? O_NOFOLLOW : 0;
    // Opening a FIFO for reading would otherwise wait for a writer; this way it returns at once
    // and the S_ISREG test turns it away.
    const int fd = ::open(path.c_str(), flags | noFollow | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // Saved first, since building the message may change errno.
        const int err = errno;
        // A chain of too many links gives ELOOP as well, so it counts as a refused link only when
        // O_NOFOLLOW was set.
        if (err == ELOOP && noFollow != 0) {
            why = "it is a symbolic link";
        } else if (err == ENXIO) {
            why = "it is not a regular file (a FIFO or a socket)";  // a FIFO opened for writing without a
                                                                    // reader
        } else if (err == EISDIR) {
            why = "it is not a regular file (a folder)";
        } else {
            why = std::strerror(err);
        }
        errno = err;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        why = std::strerror(err);
        ::close(fd);
        errno = err;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = std::string("it is not a regular file (") + KindOf(st.st_mode) + ")";
        ::close(fd);
        // No system call failed here, so errno is given a value explicitly.
        errno = EINVAL;
        return -1;
    }
    // Clears just this one flag and keeps the others, such as O_APPEND.
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool ReadRegularFile(const std::string& path, std::size_t limit, const std::string& limitFor,
                     FollowLinks links, std::string& bytes, std::string& why) {
    bytes.clear();
    const int fd = OpenRegularFile(path, O_RDONLY, why, 0, links);
    if (fd < 0)
        return false;
    auto fail = [&](std::string reason) {
        ::close(fd);
        bytes.clear();
        why = std::move(reason);
        return false;
    };
    const std::string tooLarge =
        "it is larger than " + std::to_string(limit) + " bytes, the limit for " + limitFor;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > limit)
        return fail(tooLarge);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[8192];
    while (true) {
        // With a limit of 10000, a first read of 8192 bytes fits; a second of 1809 would make
        // 10001 and is refused before it is appended.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(std::strerror(errno));
        if (n == 0)
            break;
        // It may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return fail(tooLarge);
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace tumbler
