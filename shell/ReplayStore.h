#pragma once
// The replays kept in the data folder: the last kRecentCount games, each in its own numbered file
// ("replay-000042.replay", the number counting every game kept in this folder), and the best game
// in "replay-best.replay". Each file is one encoded replay, at most Replay::kMaxBytes, replaced
// atomically like the save; a game whose replay would be larger is not kept, and the log says so.
// Only names the store makes itself are its own (six digits, more only past 999999, up to
// kMaxNumber): any other file is left alone, never counted, removed or numbered after. The best
// game's file is read as the other data files are (no link followed, at most Replay::kMaxBytes);
// under the folder's lock it is replaced only by a better game than the one it holds (another copy
// may have stored one), a damaged one is kept aside as "replay-best.replay.damaged" first, and a
// best game that could not be written waits for the next write that works.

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

    static constexpr std::uint64_t kMaxNumber = 999'999'999;

    ReplayStore(Storage& storage, Log& log);
    ~ReplayStore();
    ReplayStore(const ReplayStore&) = delete;
    ReplayStore& operator=(const ReplayStore&) = delete;

    // Reads what the folder already holds: the highest number in use and the best game's points.
    void Open();
    // Keeps the replay as the newest one, drops the oldest beyond kRecentCount, and replaces the best
    // when it scores more (a tie keeps the earlier). False when nothing could be written; true too
    // when the storage took the writes for its host's next sync.
    bool Keep(const Replay& replay);

    // Paths, newest first.
    std::vector<std::string> RecentFiles() const;
    std::string BestFile() const;
    std::optional<std::int32_t> BestPoints() const { return bestPoints_; }

    static std::string RecentName(std::uint64_t number);

private:
    std::vector<std::uint64_t> Numbers() const;
    // The best game on disk: its points, or none for a missing file; damaged says it does not decode.
    std::optional<std::int32_t> ReadBest(bool& damaged, bool report);
    // Writes the recent game's file; false when it could not be.
    bool KeepRecent(const std::string& bytes);
    // The games handed to the host's sync, and the best among them.
    void KeepDeferred();
    // Writes unsavedBest_ unless the file holds a game as good; true when the file holds it now.
    bool KeepBest();

    Storage& storage_;
    Log& log_;
    std::uint64_t lastNumber_ = 0;
    std::optional<std::int32_t> bestPoints_;
    bool saidNumbersUsed_ = false;
    // A best game whose write failed: written with the next write that works, unless beaten.
    std::optional<std::pair<std::string, std::int32_t>> unsavedBest_;
    // Recent games waiting for the host's sync (the page's), oldest first, at most kRecentCount.
    std::vector<std::string> deferred_;
};

}  // namespace tumbler
