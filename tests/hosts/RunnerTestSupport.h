#pragma once
// `tumbler --headless` run in-process, as its tests drive it: the exit code and both streams, and the
// files it reads and writes as text.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessRunner.h"

namespace tumbler::test {

struct RunResult {
    int code = 0;
    std::string out;
    std::string err;
};

// The runner echoes the game's log to stderr; both streams are kept for the checks.
inline RunResult RunTumbler(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunResult r;
    r.code = RunHeadless(args);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace tumbler::test
