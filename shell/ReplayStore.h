#pragma once
// The replays kept in the data folder: the last kRecentCount games, each in its own numbered file
// ("replay-000042.replay", the number counting every game kept in this folder), and the best game
// in "replay-best.replay". Each file is one encoded replay, at most Replay::kMaxBytes, replaced
// atomically like the save; a game whose replay would be larger is not kept, and the log says so.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/Replay.h"

namespace tumbler {

class Log;
class Storage;

class ReplayStore {
public:
    static constexpr std::size_t kRecentCount = 20;
    static constexpr const char* kBestName = "replay-best.replay";

    ReplayStore(Storage& storage, Log& log);

    // Reads what the folder already holds: the highest number in use and the best game's points.
    void Open();
    // Keeps the replay as the newest one, drops the oldest beyond kRecentCount, and replaces the best
    // when it scores more (a tie keeps the earlier). False when nothing could be written.
    bool Keep(const Replay& replay);

    // Paths, newest first.
    std::vector<std::string> RecentFiles() const;
    std::string BestFile() const;
    std::optional<std::int32_t> BestPoints() const { return bestPoints_; }

    static std::string RecentName(std::uint64_t number);

private:
    std::vector<std::uint64_t> Numbers() const;

    Storage& storage_;
    Log& log_;
    std::uint64_t lastNumber_ = 0;
    std::optional<std::int32_t> bestPoints_;
};

}  // namespace tumbler
