/*
 * Fills a headless run's options from the parsed command line and turns them into a number of
 * frames.
 */
#include "hosts/headless/RunnerOptions.h"

#include <cmath>

#include "hosts/options/CommandLine.h"

namespace tumbler {

// A given frame count, even 0, wins over the seconds; otherwise 2.5 seconds at 60 fps make 150
// frames.
std::int64_t RunnerOptions::FrameBudget() const {
    if (frames >= 0)
        return frames;
    return static_cast<std::int64_t>(std::llround(seconds * fps));
}

RunnerOptions RunnerOptions::From(const CommandLine& line) {
    RunnerOptions o;
    o.seed = line.seed.value_or(o.seed);
    o.fps = line.fps.value_or(o.fps);
    o.seconds = line.seconds.value_or(o.seconds);
    o.frames = line.frames.value_or(o.frames);
    o.games = line.games.value_or(o.games);
    o.dataDir = line.dataDir;
    o.inputFile = line.inputFile;
    o.traceFile = line.traceFile;
    o.autoplay = line.autoplay;
    o.replay = line.replay;
    return o;
}

}  // namespace tumbler
