#pragma once
// Opening a data file the way a folder others may write into demands: a symbolic link is never
// followed (a planted link must not steer a write at another file), and anything but a regular file
// (a FIFO that would block for ever, a device, a folder) is refused before it is read.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tumbler {

// Whether a symbolic link at the path is followed: never for a file in the data folder; a file the
// user names on the command line (an input script) may well be one.
enum class FollowLinks { No, Yes };

// Opens path with flags (O_RDONLY, O_WRONLY | O_CREAT | O_EXCL, ...) plus O_NOFOLLOW (unless links is
// Yes) and O_CLOEXEC.
// The open itself does not block (O_NONBLOCK, cleared again once the file is known to be regular).
// Returns the descriptor, or -1 with why set to a reason fit for a log line ("it is a symbolic
// link", "it is not a regular file (a FIFO)", or the system's error) and errno kept from the open
// (ENOENT for a missing file).
int OpenRegularFile(const std::string& path, int flags, std::string& why, mode_t mode = 0644,
                    FollowLinks links = FollowLinks::No);

// Reads a whole regular file through OpenRegularFile into bytes, refusing it once it is, or grows
// while it is read to be, larger than limit bytes ("it is larger than N bytes, the limit for "
// limitFor). False with why set, and bytes empty, when it cannot be read so.
bool ReadRegularFile(const std::string& path, std::size_t limit, const std::string& limitFor,
                     FollowLinks links, std::string& bytes, std::string& why);

}  // namespace tumbler
