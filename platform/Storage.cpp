#include "platform/Storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/SafeFile.h"
#include "platform/World.h"

namespace tumbler {

namespace fs = std::filesystem;

namespace {
// What a failed write means to the player, in a few words for the start screen.
std::string PlayerReason(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "the disk is full";
        case EROFS:
            return "the data folder is read-only";
        case EACCES:
        case EPERM:
            return "the data folder may not be written to";
        case ENOENT:
        case ENOTDIR:
            return "the data folder is gone";
        case EWOULDBLOCK:
            return "another copy of the game keeps its data folder busy";
        default:
            return std::string("writing fails (") + std::strerror(err) + ")";
    }
}

// Folders on some file systems cannot be flushed on their own; their entries are durable already.
bool FlushUnsupported(int err) {
    return err == EINVAL || err == ENOTSUP;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string ParentOf(const std::string& path) {
    std::string dir = fs::path(path).parent_path().string();
    return dir.empty() ? std::string(".") : dir;
}

// How long a write waits for another copy's write to finish before it counts as failed (and is
// retried later): far longer than any one write holds the lock.
constexpr int kLockWaitMs = 2000;
}  // namespace

Storage::Storage(World& world) : log_(world.Logger()), sync_([](int fd) { return ::fsync(fd); }) {}

Storage::~Storage() {
    CloseLock();
}

bool Storage::SetDataFolder(std::string folder) {
    CloseLock();
    unlockable_ = false;
    protected_.clear();
    if (!lasting_.empty() || !failing_.empty())
        ++problemVersion_;
    lasting_.clear();
    failing_.clear();
    folder_ = std::move(folder);
    if (!MakeFolders(folder_))
        return false;
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) {
        log_.Write("Storage: cannot use data folder \"" + folder_ +
                   "\": " + (ec ? ec.message() : std::string("not a folder")));
        return false;
    }
    OpenLock();
    if (!unlockable_) {
        // Another copy writes only under the lock: what is left over while this one holds it is a
        // crash's.
        const Hold hold(*this);
        if (hold.Held())
            CleanStrayTemporaries();
    }
    return true;
}

// Made one level at a time, so that each new folder's entry in its parent is flushed before
// anything is written into it: otherwise a power cut can take the folder and every file in it.
bool Storage::MakeFolders(const std::string& folder) {
    fs::path made;
    for (const fs::path& part : fs::path(folder)) {
        made /= part;
        struct stat st {};
        if (::stat(made.c_str(), &st) == 0)
            continue;
        if (errno != ENOENT || part.empty())
            break;  // the check after this names the problem
        if (::mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) {
            log_.Write("Storage: cannot use data folder \"" + folder + "\": cannot create \"" +
                       made.string() + "\": " + std::strerror(errno));
            return false;
        }
        const std::string parent = made.has_parent_path() ? made.parent_path().string() : std::string(".");
        if (!SyncFolder(parent.empty() ? std::string(".") : parent, "a new folder in it"))
            return false;
    }
    return true;
}

bool Storage::SyncFolder(const std::string& folder, const std::string& what) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int err = 0;
    if (fd < 0) {
        err = errno;
    } else {
        if (sync_(fd) != 0 && !FlushUnsupported(errno))
            err = errno;
        ::close(fd);
    }
    if (err == 0)
        return true;
    log_.Write("Storage: could not flush the folder \"" + folder + "\" (" + what +
               "): " + std::strerror(err));
    errno = err;
    return false;
}

void Storage::OpenLock() {
    const std::string path = PathOf(kLockFileName);
    std::string why;
    int fd = OpenRegularFile(path, O_RDWR | O_CREAT, why);
    // A lock on a folder this copy may not write into still keeps a writing copy's writes whole.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = OpenRegularFile(path, O_RDONLY, why);
    if (fd >= 0) {
        lockFd_ = fd;
        return;
    }
    if (errno == ELOOP || errno == EINVAL || errno == ENXIO || errno == EISDIR) {
        // Someone put something else in the lock's place: no copy could keep its writes apart.
        unlockable_ = true;
        log_.Write("Storage: refused the lock file \"" + path + "\": " + why +
                   "; this copy plays on without saving");
        SetLasting("the data folder's lock file is not a file");
    } else {
        log_.Write("Storage: cannot open the lock of the data folder \"" + folder_ + "\" (" + why +
                   "); writes are not kept apart from another copy's");
    }
}

void Storage::CloseLock() {
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = -1;
    lockDepth_ = 0;
}

bool Storage::Lock() {
    if (unlockable_)
        return false;
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return true;
    }
    if (lockFd_ < 0) {
        // No lock file could be made (a folder this copy cannot write to): the write itself will say
        // why it fails.
        ++lockDepth_;
        return true;
    }
    for (int waited = 0;; ++waited) {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
            break;
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err != EWOULDBLOCK) {
            // A file system without locks: writes go on unguarded rather than not at all.
            ++lockDepth_;
            return true;
        }
        if (waited >= kLockWaitMs) {
            errno = EWOULDBLOCK;
            return false;
        }
        ::usleep(1000);
    }
    ++lockDepth_;
    return true;
}

void Storage::Unlock() {
    if (lockDepth_ > 0 && --lockDepth_ == 0 && lockFd_ >= 0)
        ::flock(lockFd_, LOCK_UN);
}

void Storage::RetryLater(const void* owner, std::function<void()> retry) {
    for (auto& [who, fn] : retries_) {
        if (who == owner) {
            fn = std::move(retry);
            return;
        }
    }
    retries_.emplace_back(owner, std::move(retry));
}

void Storage::Forget(const void* owner) {
    std::erase_if(retries_, [&](const auto& r) { return r.first == owner; });
}

void Storage::RetryPending() {
    if (retrying_ || retries_.empty())
        return;
    retrying_ = true;
    auto due = std::move(retries_);
    retries_.clear();
    for (auto& [owner, retry] : due)
        retry();
    retrying_ = false;
}

bool Storage::DeferWrite(const void* owner, std::function<void()> write) {
    if (!DefersWrites())
        return false;
    RetryLater(owner, std::move(write));
    deferHook_();
    return true;
}

void Storage::RunDeferredWrites() {
    if (runningDeferred_)
        return;
    runningDeferred_ = true;
    RetryPending();
    runningDeferred_ = false;
}

std::string Storage::PathOf(std::string_view name) const {
    // Without a folder there is no path: never fall back to the file system's root.
    if (folder_.empty())
        return {};
    std::string p = folder_;
    p += '/';
    p += name;
    return p;
}

void Storage::CleanStrayTemporaries() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix)) {
            std::error_code removeError;
            if (fs::remove(entry.path(), removeError)) {
                log_.Write("Storage: removed an unfinished write \"" + name + "\"");
            } else {
                log_.Write("Storage: could not remove an unfinished write \"" + name +
                           "\": " + removeError.message());
            }
        }
    }
}

bool Storage::Exists(const std::string& path) const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a regular file does not count as
    // existing.
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

Storage::ReadResult Storage::Read(const std::string& path, std::size_t maxBytes, std::string& out) const {
    ReadResult result;
    std::string why;
    const int fd = path.empty() ? -1 : OpenRegularFile(path, O_RDONLY, why);
    if (fd < 0) {
        const int err = path.empty() ? ENOENT : errno;
        if (err == ENOENT) {
            result.status = ReadResult::Status::Missing;
        } else {
            const bool refused = err == ELOOP || err == EINVAL || err == ENXIO || err == EISDIR;
            result.status = refused ? ReadResult::Status::Refused : ReadResult::Status::Unreadable;
            result.why = why;
        }
        return result;
    }
    auto tooLarge = [&] {
        result.status = ReadResult::Status::TooLarge;
        result.why =
            "it is larger than " + std::to_string(maxBytes) + " bytes, far more than the game writes";
        ::close(fd);
        return result;
    };
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[16384];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.status = ReadResult::Status::Unreadable;
            result.why = std::strerror(errno);
            ::close(fd);
            return result;
        }
        // It may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return tooLarge();
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(bytes);
    result.status = ReadResult::Status::Read;
    return result;
}

// Plain POSIX reads, as the writes below: no stream or locale machinery, which on the web would be a
// fifth of the download.
bool Storage::ReadFile(const std::string& path, std::string& out) const {
    // Converting -1 gives the largest std::size_t, so in practice the size limit never applies.
    return Read(path, static_cast<std::size_t>(-1), out).Ok();
}

int Storage::CreateTemporary(const std::string& path, std::string& tmp, std::string& why) {
    // A name of this process's own, made afresh: never a file another copy is writing, nor a link
    // someone left in its place.
    const std::string base = path + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 16; ++attempt) {
        tmp = base + (attempt == 0 && temporaries_ == 0 ? "" : "-" + std::to_string(temporaries_)) +
              std::string(kTempSuffix);
        ++temporaries_;
        const int fd = OpenRegularFile(tmp, O_WRONLY | O_CREAT | O_EXCL, why);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    why = "no free temporary name";
    errno = EEXIST;
    return -1;
}

bool Storage::WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        log_.Write("Storage: no data folder is set; nothing was written");
        return false;
    }
    if (unlockable_ || protected_.count(path) != 0)
        return false;
    const Hold hold(*this);
    if (!hold.Held()) {
        WriteFailed(path, "lock", EWOULDBLOCK);
        return false;
    }
    std::string tmp;
    std::string why;
    auto fail = [&](const char* step, bool created = true) {
        const int err = errno;
        if (created)
            ::unlink(tmp.c_str());
        WriteFailed(path, step, err);
        return false;
    };
    int fd = CreateTemporary(path, tmp, why);
    if (fd < 0)
        return fail("create", false);
    if (!WriteAll(fd, bytes)) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return fail("write");
    }
    if (sync_(fd) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return fail("flush");
    }
    if (::close(fd) != 0)
        return fail("close");
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        return fail("rename");
    // Flush the folder too, or the rename itself may not survive a power cut.
    const std::string dir = ParentOf(path);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return fail("flush the folder", false);
    if (sync_(dfd) != 0 && !FlushUnsupported(errno)) {
        const int err = errno;
        ::close(dfd);
        errno = err;
        return fail("flush the folder", false);
    }
    ::close(dfd);
    WriteWorked();
    if (afterWrite_)
        afterWrite_(path);
    // Writes work: what failed before goes now.
    RetryPending();
    return true;
}

void Storage::WriteFailed(const std::string& path, const char* step, int err) {
    std::string reason = PlayerReason(err);
    // The log line depends on the run of failures, the version on the text. A full disk twice and
    // then a read-only folder gives one log line and raises the version by two.
    if (failing_.empty()) {
        log_.Write("Storage: could not write \"" + path + "\" (" + step + "): " + std::strerror(err) +
                   "; progress is not saved until a write works again");
    }
    if (reason != failing_) {
        failing_ = std::move(reason);
        ++problemVersion_;
    }
}

void Storage::WriteWorked() {
    if (failing_.empty())
        return;
    log_.Write("Storage: writing works again");
    failing_.clear();
    ++problemVersion_;
}

void Storage::SetLasting(std::string why) {
    if (!lasting_.empty())
        return;
    lasting_ = std::move(why);
    ++problemVersion_;
}

void Storage::Protect(const std::string& path, std::string why) {
    // Paths are matched as plain text, so a caller must spell the path here exactly as in later
    // writes: "a/b" does not cover "a/./b".
    protected_.insert(path);
    SetLasting(std::move(why));
}

void Storage::ReportSaveProblem(std::string why) {
    log_.Write("Storage: progress cannot be saved: " + why);
    SetLasting(std::move(why));
}

bool Storage::Remove(const std::string& path) {
    if (unlockable_ || protected_.count(path) != 0)
        return false;
    const Hold hold(*this);
    if (!hold.Held())
        return false;
    std::error_code ec;
    bool removed = fs::remove(path, ec);
    if (removed && afterWrite_)
        afterWrite_(path);
    return removed;
}

bool Storage::MoveAside(const std::string& path, std::string_view suffix) {
    if (unlockable_ || protected_.count(path) != 0)
        return false;
    const Hold hold(*this);
    if (!hold.Held())
        return false;
    const std::string aside = path + std::string(suffix);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        log_.Write("Storage: could not keep \"" + path + "\" as \"" + aside + "\": " + std::strerror(errno));
        return false;
    }
    log_.Write("Storage: kept \"" + path + "\" as \"" + aside + "\"");
    SyncFolder(ParentOf(path), "a file kept aside");
    if (afterWrite_)
        afterWrite_(aside);
    return true;
}

}  // namespace tumbler
