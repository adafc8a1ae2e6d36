#include "platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/World.h"

namespace tumbler {

namespace fs = std::filesystem;

Storage::Storage(World& world) : log_(world.Logger()) {}

bool Storage::SetDataFolder(std::string folder) {
    folder_ = std::move(folder);
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_, ec)) {
        log_.Write("Storage: cannot use data folder \"" + folder_ + "\": " +
                   (ec ? ec.message() : std::string("not a folder")));
        return false;
    }
    CleanStrayTemporaries();
    return true;
}

std::string Storage::PathOf(std::string_view name) const {
    // Without a folder there is no path: never fall back to the file system's root.
    if (folder_.empty()) return {};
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
                log_.Write("Storage: could not remove an unfinished write \"" + name + "\": " +
                           removeError.message());
            }
        }
    }
}

bool Storage::Exists(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Plain POSIX reads, as the writes below: no stream or locale machinery, which on the web would be a
// fifth of the download.
bool Storage::ReadFile(const std::string& path, std::string& out) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

namespace {
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool Storage::WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty()) {
        log_.Write("Storage: no data folder is set; nothing was written");
        return false;
    }
    const std::string tmp = path + std::string(kTempSuffix);
    auto fail = [&](const char* step) {
        int err = errno;
        log_.Write("Storage: could not write \"" + path + "\" (" + step + "): " + std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create");
    if (!WriteAll(fd, bytes)) {
        ::close(fd);
        return fail("write");
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("flush");
    }
    if (::close(fd) != 0) return fail("close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
    // Flush the folder too, or the rename itself may not survive a power cut.
    std::string dir = fs::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (afterWrite_) afterWrite_(path);
    return true;
}

bool Storage::Remove(const std::string& path) {
    std::error_code ec;
    bool removed = fs::remove(path, ec);
    if (removed && afterWrite_) afterWrite_(path);
    return removed;
}

}  // namespace tumbler
