#include "hosts/headless/ReplayArgument.h"

#include <sys/stat.h>

#include <iostream>

#include "platform/SafeFile.h"

#include "shell/DailyTower.h"

namespace tumbler {

namespace {

// A replay saved as a link is base64 text with some white space round it: four times the bytes at
// most.
constexpr std::size_t kMaxFileBytes = 4 * Replay::kMaxBytes;

// The file's bytes through the same bounded open as the other data files (a link the user named is
// followed): a FIFO, a device or a folder is refused before it is read, and so is a file that is, or
// grows while it is read, past the limit.
bool ReadReplayFile(const std::string& path, std::string& bytes, std::string& error) {
    std::string why;
    if (ReadRegularFile(path, kMaxFileBytes, "a replay file", FollowLinks::Yes, bytes, why))
        return true;
    error = "cannot read the replay file \"" + path + "\": " + why;
    return false;
}

}  // namespace

std::optional<Replay> LoadReplayArgument(const std::string& argument, std::string& error) {
    ReplayDecodeError decodeError;
    if (argument == "-")
        return LoadReplayStream(std::cin, error);
    // An address has its scheme or its fragment's key; no link's payload has a slash or a dot, nor is
    // one a file name the game would look for; anything else names a file.
    const bool address =
        argument.find("://") != std::string::npos || argument.find("replay=") != std::string::npos;
    struct stat st {};
    const bool named = argument.size() < 4096 && ::stat(argument.c_str(), &st) == 0;
    if (!address && (named || argument.find_first_of("/.") != std::string::npos)) {
        std::string bytes;
        if (!ReadReplayFile(argument, bytes, error))
            return std::nullopt;
        auto replay = ReplayCodec::FromFileBytes(bytes, decodeError);
        if (!replay)
            error = "the replay file \"" + argument + "\": " + decodeError.message;
        return replay;
    }
    auto replay = ReplayCodec::FromLink(argument, decodeError);
    if (!replay)
        error = "the replay link: " + decodeError.message;
    return replay;
}

std::optional<Replay> LoadReplayStream(std::istream& in, std::string& error) {
    // A saved link's worth and one byte more: anything longer is no replay.
    constexpr std::size_t kLimit = 4 * Replay::kMaxBytes;
    std::string bytes(kLimit + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = "cannot read the replay from the standard input";
        return std::nullopt;
    }
    if (bytes.size() > kLimit) {
        error = "the replay on the standard input is too large to be a replay";
        return std::nullopt;
    }
    ReplayDecodeError decodeError;
    auto replay = ReplayCodec::FromFileBytes(bytes, decodeError);
    if (!replay)
        error = "the replay on the standard input: " + decodeError.message;
    return replay;
}

std::string ReplaySummaryJson(const Replay& replay, int replayedPoints) {
    std::string out = ",\"replay\":{\"game\":" + std::to_string(replay.game) + ",\"points\":";
    out += std::to_string(replayedPoints);
    out += ",\"recordedPoints\":" + std::to_string(replay.points);
    out += ",\"matches\":";
    out += replayedPoints == replay.points ? "true" : "false";
    if (replay.daily)
        out += ",\"day\":\"" + DailyTower::DayText(replay.day) + "\"";
    out += "}";
    return out;
}

}  // namespace tumbler
