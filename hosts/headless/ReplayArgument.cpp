#include "hosts/headless/ReplayArgument.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "shell/DailyTower.h"

namespace tumbler {

std::optional<Replay> LoadReplayArgument(const std::string& argument, std::string& error) {
    ReplayDecodeError decodeError;
    if (argument == "-")
        return LoadReplayStream(std::cin, error);
    std::error_code ec;
    // A link is never a file name the game would look for; a long one is not even a legal one.
    const bool isFile = argument.size() < 4096 && std::filesystem::is_regular_file(argument, ec);
    if (isFile) {
        if (std::filesystem::file_size(argument, ec) > 4 * Replay::kMaxBytes) {
            error = "the replay file \"" + argument + "\" is too large to be a replay";
            return std::nullopt;
        }
        std::ifstream in(argument, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            error = "cannot read the replay file \"" + argument + "\"";
            return std::nullopt;
        }
        auto replay = ReplayCodec::FromFileBytes(bytes, decodeError);
        if (!replay)
            error = "the replay file \"" + argument + "\": " + decodeError.message;
        return replay;
    }
    // No link's payload has a slash or a dot; an address has its scheme.
    const bool looksLikePath = argument.find("://") == std::string::npos &&
                               argument.find("replay=") == std::string::npos &&
                               argument.find_first_of("/.") != std::string::npos;
    if (looksLikePath) {
        error = "cannot read the replay file \"" + argument + "\"";
        return std::nullopt;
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
