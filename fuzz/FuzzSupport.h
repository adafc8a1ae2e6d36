#pragma once
// What the fuzz targets share: a failed check aborts (libFuzzer and the replay both report an
// abort with the input), a scratch folder lives for the whole process, and a world's log is kept
// in memory so that a target can ask whether a complaint named the file it was about.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/Storage.h"

namespace tumbler::fuzz {

inline void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Under /dev/shm where there is one: the stores flush every write, and memory flushes fast.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tumbler-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        Check(!path_.empty());
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Whether the folder holds nothing but these names (and the lock every store's folder has).
    bool HoldsOnly(std::initializer_list<std::string_view> names) const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
            const std::string name = entry.path().filename().string();
            bool known = name == Storage::kLockFileName;
            for (std::string_view n : names)
                known = known || name == n;
            if (!known)
                return false;
        }
        return !ec;
    }

private:
    std::string path_;
};

inline void WriteWhole(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out));
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Check(static_cast<bool>(in));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Quiet: a fuzzer's output is for its findings.
class LogLines {
public:
    explicit LogLines(Log& log) : log_(log) {
        log.SetEchoToStderr(false);
        id_ = log.AddSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~LogLines() { log_.RemoveSink(id_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool Mentions(std::string_view fragment) const {
        for (const std::string& line : lines_) {
            if (line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
    bool Empty() const { return lines_.empty(); }

private:
    Log& log_;
    int id_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace tumbler::fuzz
