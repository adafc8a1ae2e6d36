/*
 * Locates the running program through the Linux /proc link and picks the first existing folder or
 * file out of a list of candidates. Both searches share one template, which joins each candidate
 * to the base, stats it and tests its mode with the given predicate. Failure comes back as an
 * empty string.
 */
#include "platform/InstalledFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace tumbler {

namespace {

std::string Join(const std::string& base, const char* candidate) {
    if (candidate[0] == '/')
        return candidate;
    // Without this, an empty base would turn icons into /icons and search the file system's root.
    if (base.empty())
        return {};
    return base + "/" + candidate;
}

template <bool (*Is)(mode_t)>
std::string First(const std::string& base, std::initializer_list<const char*> candidates) {
    for (const char* c : candidates) {
        std::string path = Join(base, c);
        struct stat st {};
        if (!path.empty() && ::stat(path.c_str(), &st) == 0 && Is(st.st_mode))
            return path;
    }
    return {};
}

bool IsFolder(mode_t m) {
    return S_ISDIR(m);
}
bool IsFile(mode_t m) {
    return S_ISREG(m);
}

}  // namespace

std::string ExecutableFolder() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    std::array<char, 4096> buffer{};
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink cuts a long path silently, so a count of 4095 is taken as cut and refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size() - 1)
        return {};
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // An executable at /game lies in /, where substr would give an empty name.
    return slash == 0 ? "/" : path.substr(0, slash);
#endif
}

std::string FirstFolder(const std::string& base, std::initializer_list<const char*> candidates) {
    return First<IsFolder>(base, candidates);
}

std::string FirstFile(const std::string& base, std::initializer_list<const char*> candidates) {
    return First<IsFile>(base, candidates);
}

}  // namespace tumbler
