#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    const int fd = ::open(path.c_str(), flags | noFollow | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        const int err = errno;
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
        errno = EINVAL;
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

}  // namespace tumbler
