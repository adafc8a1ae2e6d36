#pragma once
// `--replay LINK-OR-FILE`: a path that names a file is read (an encoded replay or a saved link) through
// the bounded open of the data files, following a link: a regular file of at most 256 KiB; "-" reads
// the standard input (a board server's worker hands it the replay so), within the same limit;
// anything else is taken as a link. The error says which it was and what is wrong with it.

#include <iosfwd>
#include <optional>
#include <string>

#include "shell/Replay.h"

namespace tumbler {

std::optional<Replay> LoadReplayArgument(const std::string& argument, std::string& error);
// An encoded replay or a link, at most four times a replay's size.
std::optional<Replay> LoadReplayStream(std::istream& in, std::string& error);

// The summary's account of a replay played back: the game it shows, the points it ended with here,
// the points it was recorded with, and whether the two agree. A leading comma, no line break.
std::string ReplaySummaryJson(const Replay& replay, int replayedPoints);

}  // namespace tumbler
