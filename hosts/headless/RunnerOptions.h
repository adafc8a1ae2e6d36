#pragma once
// Command-line options of `tumbler --headless`.

#include <cstdint>
#include <string>

namespace tumbler {

struct CommandLine;

struct RunnerOptions {
    std::uint64_t seed = 1;
    double fps = 60.0;
    double seconds = 60.0;  // of real time; ignored when frames is set
    std::int64_t frames = -1;
    int games = -1;       // stop after this many ended games; -1: no limit
    std::string dataDir;  // empty: a fresh temporary folder, removed at the end
    std::string inputFile;
    std::string traceFile;
    bool autoplay = false;
    std::string replay;  // a replay link or file to play back instead of a script

    std::int64_t FrameBudget() const;

    // The runner's options out of a command line read for it (hosts/options): what it did not give
    // keeps the default above.
    static RunnerOptions From(const CommandLine& line);
};

}  // namespace tumbler
